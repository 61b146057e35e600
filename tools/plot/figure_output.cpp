/*
 * Renders one run's figure through cairo into strings in memory, once as SVG and once as PNG, then
 * puts each string into its own file. Both renderings share draw, which gives drawRunFigure a size
 * in points and leaves the difference between points and pixels to the context's scale, so the
 * layout is the same in both. A cairo error travels as a status until the surface is destroyed,
 * and only then becomes a PlotFailure.
 */
#include "figure_output.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "figure.h"
#include "files/replacing_file.h"
#include "plot_failure.h"

namespace {

constexpr double POINTS_PER_INCH = 72;

// Cairo may hand over its output in many pieces, so each is appended. The closure is the caller's
// string, which must outlive the surface.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void refuseUnlessDrawn(cairo_status_t status, const std::string& path) {
    if (status != CAIRO_STATUS_SUCCESS)
        throw PlotFailure("cannot draw " + path + ": " + cairo_status_to_string(status));
}

// The scales are device units per point: 1 for the SVG surface, pixels per point for the image.
cairo_status_t draw(cairo_surface_t* surface, double scaleX, double scaleY, const RunResults& run,
                    const ReferenceGr* reference, FigureSize size) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scaleX, scaleY);
    drawRunFigure(cr, run, reference, size.widthInches * POINTS_PER_INCH, size.heightInches * POINTS_PER_INCH);
    // A cairo context keeps its first error and ignores later drawing, so one look at the end
    // covers the whole figure. It must come before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    return status;
}

// The SVG surface writes as it is finished, so it goes to memory, never to the file itself.
std::string svgBytes(const std::string& path, const RunResults& run, const ReferenceGr* reference, FigureSize size) {
    std::string bytes;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(appendTo, &bytes, size.widthInches * POINTS_PER_INCH,
                                                                   size.heightInches * POINTS_PER_INCH);
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS) {
        // Sizes in points, so that the figure opens at its printed size.
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
        status = draw(surface, 1, 1, run, reference, size);
    }
    // Finishing sends the rest of the document through appendTo, so bytes is complete only from
    // here on. An error in that last step shows only in the surface's status, read next unless an
    // earlier error is already held.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    refuseUnlessDrawn(status, path);
    return bytes;
}

std::string pngBytes(const std::string& path, const RunResults& run, const ReferenceGr* reference, FigureSize size) {
    int width = static_cast<int>(std::lround(size.widthInches * size.dotsPerInch));
    int height = static_cast<int>(std::lround(size.heightInches * size.dotsPerInch));
    std::string bytes;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS) {
        // Taken from the rounded pixel counts, not from dotsPerInch, so the figure fills the image
        // to its edges: 2.125 inches at 100 dpi is 212.5, rounded to 213 pixels, over 153 points.
        status = draw(surface, width / (size.widthInches * POINTS_PER_INCH),
                      height / (size.heightInches * POINTS_PER_INCH), run, reference, size);
    }
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png_stream(surface, appendTo, &bytes);
    cairo_surface_destroy(surface);
    refuseUnlessDrawn(status, path);
    return bytes;
}

void writeWhole(const std::string& path, const std::string& bytes) {
    vexo::Report report = vexo::writeFileReplacing(
        path.c_str(), [&bytes](FILE* out) { std::fwrite(bytes.data(), 1, bytes.size(), out); });
    if (!report.details.empty()) throw PlotFailure(report.details.front());
}

}  // namespace

void writeFigure(const std::string& base, const RunResults& run, const ReferenceGr* reference, FigureSize size) {
    const std::string svgPath = base + ".svg";
    const std::string pngPath = base + ".png";
    std::string svg = svgBytes(svgPath, run, reference, size);
    std::string png = pngBytes(pngPath, run, reference, size);
    writeWhole(svgPath, svg);
    writeWhole(pngPath, png);
}
