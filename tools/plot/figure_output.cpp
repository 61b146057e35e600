#include "figure_output.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>

#include "figure.h"
#include "plot_failure.h"

namespace {

constexpr double POINTS_PER_INCH = 72;

void finish(cairo_surface_t* surface, const std::string& path, cairo_status_t drawing) {
    cairo_surface_finish(surface);
    cairo_status_t status = drawing != CAIRO_STATUS_SUCCESS ? drawing : cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw PlotFailure("cannot write " + path + ": " + cairo_status_to_string(status));
    }
}

cairo_status_t draw(cairo_surface_t* surface, double scaleX, double scaleY, const RunResults& run,
                    const ReferenceGr* reference, FigureSize size) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scaleX, scaleY);
    drawRunFigure(cr, run, reference, size.widthInches * POINTS_PER_INCH, size.heightInches * POINTS_PER_INCH);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    return status;
}

}  // namespace

void writeFigureSvg(const std::string& path, const RunResults& run, const ReferenceGr* reference, FigureSize size) {
    cairo_surface_t* surface =
        cairo_svg_surface_create(path.c_str(), size.widthInches * POINTS_PER_INCH, size.heightInches * POINTS_PER_INCH);
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS) {
        // Sizes in points, so that the figure opens at its printed size.
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
        status = draw(surface, 1, 1, run, reference, size);
    }
    finish(surface, path, status);
}

void writeFigurePng(const std::string& path, const RunResults& run, const ReferenceGr* reference, FigureSize size) {
    int width = static_cast<int>(std::lround(size.widthInches * size.dotsPerInch));
    int height = static_cast<int>(std::lround(size.heightInches * size.dotsPerInch));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS) {
        status = draw(surface, width / (size.widthInches * POINTS_PER_INCH),
                      height / (size.heightInches * POINTS_PER_INCH), run, reference, size);
    }
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, path.c_str());
    finish(surface, path, status);
}
