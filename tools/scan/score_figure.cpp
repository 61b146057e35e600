#include "score_figure.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace scan {

namespace {

constexpr double width = 640, height = 420;
constexpr double left = 90, right = 20, top = 40, bottom = 60;

// Both axes are logarithmic: the weights are log-spaced and the scores span
// decades between the best weight and the extremes.
struct Frame {
    double xMin, xMax, yMin, yMax;  // log10 of weight and score
    double x(double weight) const {
        return left + (std::log10(weight) - xMin) / (xMax - xMin) * (width - left - right);
    }
    double y(double score) const {
        double at = score > 0 ? std::max(std::log10(score), yMin) : yMin;  // bars below the axis end at it
        return height - bottom - (at - yMin) / (yMax - yMin) * (height - top - bottom);
    }
};

bool drawable(const WeightRow& row) { return row.scored && row.weight > 0 && row.score > 0; }

Frame frameOf(const std::vector<WeightRow>& rows) {
    Frame f{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    for (const WeightRow& row : rows) {
        if (!drawable(row)) continue;
        f.xMin = std::min(f.xMin, std::log10(row.weight));
        f.xMax = std::max(f.xMax, std::log10(row.weight));
        f.yMin = std::min(f.yMin, std::log10(row.score));
        f.yMax = std::max(f.yMax, std::log10(row.score + row.standardError));
    }
    double xPad = f.xMax > f.xMin ? 0.05 * (f.xMax - f.xMin) : 0.5;
    double yPad = f.yMax > f.yMin ? 0.1 * (f.yMax - f.yMin) : 0.5;
    return {f.xMin - xPad, f.xMax + xPad, f.yMin - yPad, f.yMax + yPad};
}

void text(cairo_t* cr, double x, double y, const std::string& s, double alignX, double alignY) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x - alignX * e.width - e.x_bearing, y - alignY * e.height - e.y_bearing);
    cairo_show_text(cr, s.c_str());
}

std::string label(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
    return buffer;
}

// Said of the chosen and the lowest weight when the grid stops at them.
std::string endNote(const std::vector<WeightRow>& rows, int row) {
    GridEnd end = gridEndOf(rows, row);
    return end == GridEnd::none ? "" : std::string(", at the ") + gridEndName(end) + " end of the grid";
}

// A label at an end of the grid runs inwards, so that it stays in the frame.
double alignAtEnd(const std::vector<WeightRow>& rows, int row) {
    switch (gridEndOf(rows, row)) {
        case GridEnd::low: return 0;
        case GridEnd::high: return 1;
        case GridEnd::none: break;
    }
    return 0.5;
}

void draw(cairo_t* cr, const std::vector<WeightRow>& rows, const Choice& choice, const std::string& key,
          bool ruleBound) {
    Frame f = frameOf(rows);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_set_line_width(cr, 1);

    // Axes with a tick at every weight of the grid and five score ticks.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, left, top, width - left - right, height - top - bottom);
    cairo_stroke(cr);
    for (const WeightRow& row : rows) {
        if (!(row.weight > 0)) continue;
        double x = f.x(row.weight);
        cairo_move_to(cr, x, height - bottom);
        cairo_line_to(cr, x, height - bottom + 5);
        cairo_stroke(cr);
        text(cr, x, height - bottom + 8, row.weightText, 0.5, 0);
    }
    for (int i = 0; i <= 4; ++i) {
        double score = std::pow(10.0, f.yMin + (f.yMax - f.yMin) * i / 4);
        cairo_move_to(cr, left - 5, f.y(score));
        cairo_line_to(cr, left, f.y(score));
        cairo_stroke(cr);
        text(cr, left - 8, f.y(score), label(score), 1, 0.5);
    }
    text(cr, left + (width - left - right) / 2, height - 18, key + " (log scale)", 0.5, 1);
    text(cr, left + (width - left - right) / 2, 14, "held-out score against " + key, 0.5, 0);
    cairo_save(cr);
    cairo_translate(cr, 18, top + (height - top - bottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    text(cr, 0, 0, "mean ((F predicted - F) / Q)^2 (log scale)", 0.5, 0.5);
    cairo_restore(cr);

    // The bound of the rule for each weight: the lowest score plus the standard
    // error of that weight's paired difference to it. A point on or below it
    // cannot be told apart from the lowest.
    if (ruleBound && choice.lowest >= 0) {
        double lowestScore = rows[choice.lowest].score;
        double dash = 4;
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_set_dash(cr, &dash, 1, 0);
        bool firstBound = true;
        for (const WeightRow& row : rows) {
            if (!drawable(row)) continue;
            double x = f.x(row.weight), y = f.y(lowestScore + row.differenceError);
            if (firstBound)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            firstBound = false;
        }
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_set_font_size(cr, 10);
        text(cr, width - right - 6, top + 6, "dashed: the lowest score + the standard error of the difference to it", 1,
             0);
        cairo_set_font_size(cr, 12);
    }

    // Error bars, the line through the scores, and the points.
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.6);
    bool first = true;
    for (const WeightRow& row : rows) {
        if (!drawable(row)) continue;
        double x = f.x(row.weight);
        cairo_move_to(cr, x, f.y(row.score - row.standardError));
        cairo_line_to(cr, x, f.y(row.score + row.standardError));
        cairo_stroke(cr);
    }
    for (const WeightRow& row : rows) {
        if (!drawable(row)) continue;
        if (first)
            cairo_move_to(cr, f.x(row.weight), f.y(row.score));
        else
            cairo_line_to(cr, f.x(row.weight), f.y(row.score));
        first = false;
    }
    cairo_stroke(cr);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const WeightRow& row = rows[i];
        if (!drawable(row)) continue;
        cairo_arc(cr, f.x(row.weight), f.y(row.score), i == choice.chosen ? 6 : 3.5, 0, 2 * M_PI);
        if (i == choice.chosen) cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.2, 0.6);
    }
    if (choice.chosen >= 0) {
        const WeightRow& chosen = rows[choice.chosen];
        cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
        text(cr, f.x(chosen.weight), f.y(chosen.score) - 12,
             "chosen " + chosen.weightText + endNote(rows, choice.chosen), alignAtEnd(rows, choice.chosen), 1);
    }
    if (choice.lowest >= 0 && choice.lowest != choice.chosen) {
        const WeightRow& lowest = rows[choice.lowest];
        cairo_set_source_rgb(cr, 0.1, 0.2, 0.6);
        text(cr, f.x(lowest.weight), f.y(lowest.score) + 12, "lowest" + endNote(rows, choice.lowest),
             alignAtEnd(rows, choice.lowest), 0);
    }
}

}  // namespace

bool drawScoreFigure(const std::vector<WeightRow>& rows, const Choice& choice, const std::string& weightKey,
                     bool ruleBound, const std::filesystem::path& svg, const std::filesystem::path& png) {
    if (choice.lowest < 0 || !drawable(rows[choice.lowest])) return false;
    cairo_surface_t* svgSurface = cairo_svg_surface_create(svg.c_str(), width, height);
    cairo_t* cr = cairo_create(svgSurface);
    draw(cr, rows, choice, weightKey, ruleBound);
    cairo_destroy(cr);
    cairo_surface_finish(svgSurface);
    bool written = cairo_surface_status(svgSurface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(svgSurface);

    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
    cr = cairo_create(image);
    draw(cr, rows, choice, weightKey, ruleBound);
    cairo_destroy(cr);
    written = cairo_surface_write_to_png(image, png.c_str()) == CAIRO_STATUS_SUCCESS && written;
    cairo_surface_destroy(image);
    // Cairo and fontconfig keep their font caches to the end of the process;
    // leak checkers count them.
    cairo_debug_reset_static_data();
    FcFini();
    return written;
}

}  // namespace scan
