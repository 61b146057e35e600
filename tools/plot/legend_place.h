#pragma once
// Where a frame's legend goes: in the corner where it hides the fewest points of the curves; where every
// corner hides some, below the frame beside its axis label, or, where the frame has none, in room made above
// the curves.
#include <span>
#include <vector>

#include "plot_axes.h"

struct Box {
    double left, top, width, height;  // in points, y downwards
};

// A curve, or an edge of a band, in the units of the axes; a point that is not finite breaks it.
struct Polyline {
    std::span<const double> x, y;
};

// The legend's box as a column of entries (inside the frame) and as one row of them (below it).
struct LegendSize {
    double columnWidth, columnHeight;
    double rowWidth, rowHeight;
};

enum class LegendSpot { topRight, bottomRight, topLeft, bottomLeft, belowFrame };

struct LegendPlace {
    LegendSpot spot;
    Box box;
    Range y;     // the frame's y range, raised at the top where the legend needed room above the curves
    int hidden;  // the points of the curves inside the box, one for each point of their length
};

// The points of the lines inside the box (grown by a small clearance), the lines sampled every point of their
// length in the frame, so that a steep segment through the box counts though none of its ends lies in it.
int pointsInside(Box frame, Range x, Range y, const std::vector<Polyline>& lines, Box box);

// roomBelow: the frame's x axis is labelled under it, with room for a row of entries to the right of the label.
// On a tie the corners go in the order top right, bottom right, top left, bottom left.
LegendPlace placeLegend(Box frame, Range x, Range y, const std::vector<Polyline>& lines, LegendSize size,
                        bool roomBelow);
