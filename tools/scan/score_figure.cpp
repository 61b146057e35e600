#include "score_figure.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "axis_ticks.h"

namespace scan {

namespace {

// In points: 6 x 4 inches, the PNG at 300 dots per inch (1800 x 1200), a size a paper's column takes as it is.
constexpr double width = 432, height = 288;
constexpr double left = 62, right = 12, top = 26, bottom = 40;
constexpr double dotsPerInch = 300;
constexpr double pngScale = dotsPerInch / 72;
constexpr double tickFont = 8, labelFont = 9, noteFont = 7;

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

double textWidth(cairo_t* cr, const std::string& s) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

// Every tick labelled where the labels have room; where they would run into each other, those at the powers
// of ten only, the others left as marks. position maps a tick to the axis in points, size its label's extent.
template <typename Position, typename Size>
std::vector<bool> labelled(const std::vector<double>& ticks, Position position, Size size) {
    constexpr double gap = 4;
    bool crowded = false;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        crowded = crowded || std::abs(position(ticks[i]) - position(ticks[i - 1])) <
                                 (size(ticks[i]) + size(ticks[i - 1])) / 2 + gap;
    std::vector<bool> marks;
    int powers = 0;
    for (double tick : ticks) {
        double mantissa = tick / std::pow(10.0, std::floor(std::log10(tick) + 1e-9));
        marks.push_back(std::abs(mantissa - 1) < 1e-6);
        powers += marks.back();
    }
    if (!crowded || powers < 3) marks.assign(ticks.size(), true);
    return marks;
}

std::string label(double tick) { return tables::tickLabel(tick, tick); }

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
    cairo_set_font_size(cr, tickFont);
    cairo_set_line_width(cr, 0.6);

    // Ticks at 1, 2 and 5 of each decade on both axes, pointing inwards; the points mark the grid's weights.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, left, top, width - left - right, height - top - bottom);
    cairo_stroke(cr);
    constexpr double tickLength = 3.5;
    std::vector<double> xTicks = tables::logTicks({std::pow(10.0, f.xMin), std::pow(10.0, f.xMax)});
    std::vector<bool> xLabelled = labelled(
        xTicks, [&](double tick) { return f.x(tick); }, [&](double tick) { return textWidth(cr, label(tick)); });
    for (std::size_t i = 0; i < xTicks.size(); ++i) {
        double x = f.x(xTicks[i]);
        cairo_move_to(cr, x, height - bottom);
        cairo_rel_line_to(cr, 0, -(xLabelled[i] ? tickLength : tickLength / 2));
        cairo_stroke(cr);
        if (xLabelled[i]) text(cr, x, height - bottom + 4, label(xTicks[i]), 0.5, 0);
    }
    std::vector<double> yTicks = tables::logTicks({std::pow(10.0, f.yMin), std::pow(10.0, f.yMax)});
    std::vector<bool> yLabelled = labelled(
        yTicks, [&](double tick) { return f.y(tick); }, [](double) { return tickFont; });
    for (std::size_t i = 0; i < yTicks.size(); ++i) {
        double y = f.y(yTicks[i]);
        cairo_move_to(cr, left, y);
        cairo_rel_line_to(cr, yLabelled[i] ? tickLength : tickLength / 2, 0);
        cairo_stroke(cr);
        if (yLabelled[i]) text(cr, left - 4, y, label(yTicks[i]), 1, 0.5);
    }
    cairo_set_font_size(cr, labelFont);
    text(cr, left + (width - left - right) / 2, height - 8, key + " (log scale)", 0.5, 1);
    text(cr, left + (width - left - right) / 2, 9, "held-out score against " + key, 0.5, 0);
    cairo_save(cr);
    cairo_translate(cr, 12, top + (height - top - bottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    text(cr, 0, 0, "mean ((F predicted - F) / Q)^2 (log scale)", 0.5, 0.5);
    cairo_restore(cr);

    // The bound of the rule for each weight: the lowest score plus the standard
    // error of that weight's paired difference to it. A point on or below it
    // cannot be told apart from the lowest.
    if (ruleBound && choice.lowest >= 0) {
        double lowestScore = rows[choice.lowest].score;
        double dash = 3;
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
        cairo_set_font_size(cr, noteFont);
        text(cr, width - right - 4, top + 4, "dashed: the lowest score + the standard error of the difference to it", 1,
             0);
        cairo_set_font_size(cr, labelFont);
    }

    // Error bars, the line through the scores, and the points.
    cairo_set_line_width(cr, 0.9);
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
        cairo_arc(cr, f.x(row.weight), f.y(row.score), i == choice.chosen ? 3.5 : 2, 0, 2 * M_PI);
        if (i == choice.chosen) cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.2, 0.6);
    }
    if (choice.chosen >= 0) {
        const WeightRow& chosen = rows[choice.chosen];
        cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
        text(cr, f.x(chosen.weight), f.y(chosen.score) - 7,
             "chosen " + chosen.weightText + endNote(rows, choice.chosen), alignAtEnd(rows, choice.chosen), 1);
    }
    if (choice.lowest >= 0 && choice.lowest != choice.chosen) {
        const WeightRow& lowest = rows[choice.lowest];
        cairo_set_source_rgb(cr, 0.1, 0.2, 0.6);
        text(cr, f.x(lowest.weight), f.y(lowest.score) + 7, "lowest" + endNote(rows, choice.lowest),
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

    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width * pngScale),
                                                        static_cast<int>(height * pngScale));
    cr = cairo_create(image);
    cairo_scale(cr, pngScale, pngScale);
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
