#include "panel.h"

#include <algorithm>
#include <numbers>
#include <optional>
#include <utility>

#include "legend_place.h"

namespace {

constexpr double TICK_FONT = 8;
constexpr double LABEL_FONT = 9;
constexpr double LEGEND_FONT = 7.5;
constexpr double TAG_FONT = 9;
constexpr double TAG_OFFSET = 44;  // left of the frame, clear of the tick labels
constexpr double TICK_LENGTH = 3.5;
constexpr double LABEL_GAP = 8;  // between the x label and a legend beside it
constexpr double EDGE_CLEARANCE = 2.5;
constexpr double FRAME_WIDTH = 0.6;
constexpr double CURVE_WIDTH = 0.9;
constexpr double WIDE_CURVE_WIDTH = 2.4;
constexpr double WIDE_CURVE_OPACITY = 0.5;  // a wide curve is the pale ground of the thin one over it

void setFont(cairo_t* cr, double size, bool bold = false) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// Anchors the text at (x, y): xAlign 0 puts its left end there, 1 its right end; yAlign 0 puts the top of a
// digit there, 1 the baseline. Digits, not the text's own ink, set the height, so a row of labels lines up.
void drawText(cairo_t* cr, double x, double y, const std::string& text, double xAlign, double yAlign) {
    cairo_text_extents_t digit;
    cairo_text_extents(cr, "0", &digit);
    double height = -digit.y_bearing;
    cairo_move_to(cr, x - xAlign * textWidth(cr, text), y + (1 - yAlign) * height);
    cairo_show_text(cr, text.c_str());
}

struct Mapping {
    const Panel& panel;
    double x(double value) const {
        return panel.left + (value - panel.x.low) / (panel.x.high - panel.x.low) * panel.width;
    }
    double y(double value) const {
        return panel.top + (panel.y.high - value) / (panel.y.high - panel.y.low) * panel.height;
    }
};

void setStyle(cairo_t* cr, const Curve& curve) {
    cairo_set_source_rgba(cr, curve.colour.red, curve.colour.green, curve.colour.blue,
                          curve.stroke == Stroke::wide ? WIDE_CURVE_OPACITY : 1);
    cairo_set_line_width(cr, curve.stroke == Stroke::wide ? WIDE_CURVE_WIDTH : CURVE_WIDTH);
    const double dash[] = {3.0, 2.0};
    cairo_set_dash(cr, dash, curve.stroke == Stroke::dashed ? 2 : 0, 0);
}

// A point that is not finite breaks the line instead of ending it.
void strokeCurve(cairo_t* cr, const Mapping& map, const Curve& curve) {
    bool drawing = false;
    std::size_t count = std::min(curve.x.size(), curve.y.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(curve.x[i]) || !std::isfinite(curve.y[i])) {
            drawing = false;
            continue;
        }
        if (drawing) {
            cairo_line_to(cr, map.x(curve.x[i]), map.y(curve.y[i]));
        } else {
            cairo_move_to(cr, map.x(curve.x[i]), map.y(curve.y[i]));
            drawing = true;
        }
    }
    setStyle(cr, curve);
    cairo_stroke(cr);
}

// Each stretch of finite points as one closed outline: along low, then back along high.
void fillBand(cairo_t* cr, const Mapping& map, const Band& band) {
    std::size_t count = std::min({band.x.size(), band.low.size(), band.high.size()});
    auto finite = [&](std::size_t i) {
        return std::isfinite(band.x[i]) && std::isfinite(band.low[i]) && std::isfinite(band.high[i]);
    };
    for (std::size_t begin = 0; begin < count;) {
        if (!finite(begin)) {
            ++begin;
            continue;
        }
        std::size_t end = begin;
        while (end < count && finite(end)) ++end;
        cairo_move_to(cr, map.x(band.x[begin]), map.y(band.low[begin]));
        for (std::size_t i = begin + 1; i < end; ++i) cairo_line_to(cr, map.x(band.x[i]), map.y(band.low[i]));
        for (std::size_t i = end; i-- > begin;) cairo_line_to(cr, map.x(band.x[i]), map.y(band.high[i]));
        cairo_close_path(cr);
        begin = end;
    }
    cairo_set_source_rgba(cr, band.colour.red, band.colour.green, band.colour.blue, band.opacity);
    cairo_fill(cr);
}

void drawCurves(cairo_t* cr, const Panel& panel, const Mapping& map) {
    cairo_save(cr);
    cairo_rectangle(cr, panel.left, panel.top, panel.width, panel.height);
    cairo_clip(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (std::isfinite(panel.baseline)) {
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        cairo_set_line_width(cr, 0.5);
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_move_to(cr, panel.left, map.y(panel.baseline));
        cairo_rel_line_to(cr, panel.width, 0);
        cairo_stroke(cr);
    }
    for (const Band& band : panel.bands) fillBand(cr, map, band);
    for (const Curve& curve : panel.curves) strokeCurve(cr, map, curve);
    cairo_restore(cr);
}

// Ticks point inwards on all four sides; the bottom and left ones carry the labels. The x label is centred
// under the frame, or, where a legend laid out below the frame would reach it, in the room left of the legend.
void drawAxes(cairo_t* cr, const Panel& panel, const Mapping& map, double legendBelowLeft) {
    double right = panel.left + panel.width;
    double bottom = panel.top + panel.height;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, FRAME_WIDTH);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_rectangle(cr, panel.left, panel.top, panel.width, panel.height);
    cairo_stroke(cr);
    setFont(cr, TICK_FONT);

    std::vector<double> xTicks = niceTicks(panel.x, std::max(2, static_cast<int>(panel.width / 60)));
    double xStep = xTicks.size() > 1 ? xTicks[1] - xTicks[0] : 1;
    for (double tick : xTicks) {
        double x = map.x(tick);
        cairo_move_to(cr, x, bottom);
        cairo_rel_line_to(cr, 0, -TICK_LENGTH);
        cairo_move_to(cr, x, panel.top);
        cairo_rel_line_to(cr, 0, TICK_LENGTH);
        cairo_stroke(cr);
        if (!panel.xLabel.empty()) drawText(cr, x, bottom + 3, tickLabel(tick, xStep), 0.5, 0);
    }

    // Only the ticks clear of the frame's top and bottom edges are labelled, so only those are asked for: a
    // label there would run into the frame stacked next to it.
    double clearance = EDGE_CLEARANCE / panel.height * (panel.y.high - panel.y.low);
    std::vector<double> yTicks = niceTicks({panel.y.low + clearance, panel.y.high - clearance},
                                           std::max(3, static_cast<int>(panel.height / 28)));
    double yStep = yTicks.size() > 1 ? yTicks[1] - yTicks[0] : 1;
    for (double tick : yTicks) {
        double y = map.y(tick);
        cairo_move_to(cr, panel.left, y);
        cairo_rel_line_to(cr, TICK_LENGTH, 0);
        cairo_move_to(cr, right, y);
        cairo_rel_line_to(cr, -TICK_LENGTH, 0);
        cairo_stroke(cr);
        drawText(cr, panel.left - 3, y, tickLabel(tick, yStep), 1, 0.5);
    }

    setFont(cr, LABEL_FONT);
    if (!panel.xLabel.empty()) {
        double centre = panel.left + panel.width / 2;
        double half = textWidth(cr, panel.xLabel) / 2;
        // Where even that room is too narrow (a small figure), the label stays centred.
        if (centre + half + LABEL_GAP > legendBelowLeft && legendBelowLeft - panel.left >= 2 * half + LABEL_GAP)
            centre = (panel.left + legendBelowLeft) / 2;
        drawText(cr, centre, bottom + 15, panel.xLabel, 0.5, 0);
    }
    cairo_save(cr);
    cairo_translate(cr, panel.left - 36, panel.top + panel.height / 2);
    cairo_rotate(cr, -std::numbers::pi / 2);
    drawText(cr, 0, 0, panel.yLabel, 0.5, 0.5);
    cairo_restore(cr);
}

constexpr double LEGEND_PAD = 3;
constexpr double LEGEND_SAMPLE = 14;
constexpr double LEGEND_ROW = 9.5;
constexpr double LEGEND_GAP = 8;  // between the entries of a legend laid out in a row

struct LegendEntry {
    const Curve* curve;  // or a band
    const Band* band;
    double textWidth;
};

// Listed from the top curve down, as the eye reads the frame; the bands lie beneath every curve, so they come
// last.
std::vector<LegendEntry> legendEntries(cairo_t* cr, const Panel& panel) {
    setFont(cr, LEGEND_FONT);
    std::vector<LegendEntry> entries;
    for (auto curve = panel.curves.rbegin(); curve != panel.curves.rend(); ++curve)
        entries.push_back({&*curve, nullptr, textWidth(cr, curve->label)});
    for (const Band& band : panel.bands) entries.push_back({nullptr, &band, textWidth(cr, band.label)});
    return entries;
}

double entryWidth(const LegendEntry& entry) { return LEGEND_SAMPLE + LEGEND_PAD + entry.textWidth; }

LegendSize legendSize(const std::vector<LegendEntry>& entries) {
    double column = 0, row = 0;
    for (const LegendEntry& entry : entries) {
        column = std::max(column, entryWidth(entry));
        row += entryWidth(entry);
    }
    row += LEGEND_GAP * static_cast<double>(entries.size() - 1);
    double rows = static_cast<double>(entries.size());
    return {2 * LEGEND_PAD + column, 2 * LEGEND_PAD + LEGEND_ROW * rows, 2 * LEGEND_PAD + row,
            2 * LEGEND_PAD + LEGEND_ROW};
}

// The curves and the edges of the bands, which a legend would hide.
std::vector<Polyline> panelLines(const Panel& panel) {
    std::vector<Polyline> lines;
    for (const Curve& curve : panel.curves) lines.push_back({curve.x, curve.y});
    for (const Band& band : panel.bands) lines.insert(lines.end(), {{band.x, band.low}, {band.x, band.high}});
    return lines;
}

// On white, so that a curve under it (where no place is free of them) does not hide the labels.
void drawLegend(cairo_t* cr, const std::vector<LegendEntry>& entries, const LegendPlace& place) {
    const Box& box = place.box;
    cairo_rectangle(cr, box.left, box.top, box.width, box.height);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_set_line_width(cr, 0.4);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_stroke(cr);
    setFont(cr, LEGEND_FONT);
    bool inRow = place.spot == LegendSpot::belowFrame;
    double x = box.left + LEGEND_PAD;
    double y = box.top + LEGEND_PAD + LEGEND_ROW / 2;
    for (const LegendEntry& entry : entries) {
        if (entry.curve) {
            cairo_move_to(cr, x, y);
            cairo_rel_line_to(cr, LEGEND_SAMPLE, 0);
            setStyle(cr, *entry.curve);
            cairo_stroke(cr);
        } else {
            const Colour& colour = entry.band->colour;
            cairo_rectangle(cr, x, y - LEGEND_ROW / 2 + 1.5, LEGEND_SAMPLE, LEGEND_ROW - 3);
            cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, entry.band->opacity);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        drawText(cr, x + LEGEND_SAMPLE + LEGEND_PAD, y, entry.curve ? entry.curve->label : entry.band->label, 0, 0.5);
        if (inRow)
            x += entryWidth(entry) + LEGEND_GAP;
        else
            y += LEGEND_ROW;
    }
}

// In the margin beside the frame's top-left corner, where no curve goes.
void drawTag(cairo_t* cr, const Panel& panel) {
    setFont(cr, TAG_FONT, true);
    cairo_set_source_rgb(cr, 0, 0, 0);
    drawText(cr, panel.left - TAG_OFFSET, panel.top, panel.tag, 0, 0);
}

}  // namespace

void drawPanel(cairo_t* cr, const Panel& given) {
    Panel panel = given;
    std::vector<LegendEntry> entries = legendEntries(cr, panel);
    std::optional<LegendPlace> legend;
    if (!entries.empty()) {
        legend = placeLegend({panel.left, panel.top, panel.width, panel.height}, panel.x, panel.y, panelLines(panel),
                             legendSize(entries), !panel.xLabel.empty());
        panel.y = legend->y;
    }
    Mapping map{panel};
    drawCurves(cr, panel, map);
    const bool below = legend && legend->spot == LegendSpot::belowFrame;
    drawAxes(cr, panel, map, below ? legend->box.left : INFINITY);
    if (!panel.tag.empty()) drawTag(cr, panel);
    if (legend) drawLegend(cr, entries, *legend);
}
