/*
 * Chooses a legend's box by counting how much curve each candidate would hide. placeLegend tries
 * the four corners with pointsInside and takes one that hides nothing; failing that it goes below
 * the frame, or raises the top of the y range to clear a band for the legend. The caller must draw
 * with the returned range, since the box was chosen for it.
 */
#include "legend_place.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double INSET = 4;           // between a corner's legend and the frame
constexpr double CLEARANCE = 1.5;     // a curve closer than this to the box counts as under it
constexpr double SAMPLE_SPACING = 1;  // points along a curve
constexpr double BELOW_OFFSET = 13;   // from the frame's bottom edge, clear of the tick labels

struct Mapping {
    Box frame;
    Range x, y;
    // Both ranges need high above low, or the division has no finite result. In py the value is
    // taken from y.high, because points on the page grow downwards.
    double px(double value) const { return frame.left + (value - x.low) / (x.high - x.low) * frame.width; }
    double py(double value) const { return frame.top + (y.high - value) / (y.high - y.low) * frame.height; }
};

bool inside(Box box, double x, double y) {
    return x >= box.left - CLEARANCE && x <= box.left + box.width + CLEARANCE && y >= box.top - CLEARANCE &&
           y <= box.top + box.height + CLEARANCE;
}

}  // namespace

int pointsInside(Box frame, Range x, Range y, const std::vector<Polyline>& lines, Box box) {
    Mapping map{frame, x, y};
    int count = 0;
    for (const Polyline& line : lines) {
        std::size_t size = std::min(line.x.size(), line.y.size());
        bool previous = false;
        double lastX = 0, lastY = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if (!std::isfinite(line.x[i]) || !std::isfinite(line.y[i])) {
                previous = false;
                continue;
            }
            double px = map.px(line.x[i]), py = map.py(line.y[i]);
            if (!previous) {
                // The first point after a break has no segment leading to it, so it is counted by
                // itself.
                count += inside(box, px, py);
            } else {
                double length = std::hypot(px - lastX, py - lastY);
                // A segment 2.5 points long gets 3 steps, sampled at 1/3, 2/3 and 1. The minimum
                // of 1 keeps two coinciding points from dividing by zero.
                int steps = std::max(1, static_cast<int>(std::ceil(length / SAMPLE_SPACING)));
                // Starts at 1 because the segment's beginning was already counted as the end of
                // the one before.
                for (int k = 1; k <= steps; ++k) {
                    double t = static_cast<double>(k) / steps;
                    count += inside(box, lastX + t * (px - lastX), lastY + t * (py - lastY));
                }
            }
            previous = true;
            lastX = px;
            lastY = py;
        }
    }
    return count;
}

LegendPlace placeLegend(Box frame, Range x, Range y, const std::vector<Polyline>& lines, LegendSize size,
                        bool roomBelow) {
    double leftmost = frame.left + INSET;
    double rightmost = frame.left + frame.width - INSET - size.columnWidth;
    double highest = frame.top + INSET;
    double lowest = frame.top + frame.height - INSET - size.columnHeight;
    const std::pair<LegendSpot, Box> corners[] = {
        {LegendSpot::topRight, {rightmost, highest, size.columnWidth, size.columnHeight}},
        {LegendSpot::bottomRight, {rightmost, lowest, size.columnWidth, size.columnHeight}},
        {LegendSpot::topLeft, {leftmost, highest, size.columnWidth, size.columnHeight}},
        {LegendSpot::bottomLeft, {leftmost, lowest, size.columnWidth, size.columnHeight}},
    };
    LegendPlace best{corners[0].first, corners[0].second, y, pointsInside(frame, x, y, lines, corners[0].second)};
    for (const auto& [spot, box] : corners) {
        int hidden = pointsInside(frame, x, y, lines, box);
        // Strictly fewer, so on a tie the earlier corner in the list stays.
        if (hidden < best.hidden) best = {spot, box, y, hidden};
    }
    if (best.hidden == 0) return best;
    if (roomBelow) {
        Box below{frame.left + frame.width - size.rowWidth, frame.top + frame.height + BELOW_OFFSET, size.rowWidth,
                  size.rowHeight};
        return {LegendSpot::belowFrame, below, y, 0};
    }
    // The curves keep the frame's height less the legend's band at the top, which the y range grows to clear.
    double band = INSET + size.columnHeight + 2 * CLEARANCE;
    // This also keeps the divisor in the next line positive.
    if (band >= frame.height / 2) return best;  // the curves would be squeezed flat: better partly hidden
    // With a band of 32 in a frame 160 high, a range of 0 to 10 grows by 10 * 32 / 128 to 12.5,
    // which puts the old top exactly 32 points below the frame's edge.
    Range raised{y.low, y.high + (y.high - y.low) * band / (frame.height - band)};
    Box corner = corners[0].second;
    // Counted anew, since the raised range moves the curves; values above the old y.high can still
    // reach the box.
    return {LegendSpot::topRight, corner, raised, pointsInside(frame, x, raised, lines, corner)};
}
