#pragma once
// The numbers of an axis: its range from the data and its ticks.
#include <span>
#include <vector>

#include "axis_ticks.h"

using tables::niceTicks;
using tables::Range;
using tables::tickLabel;

// From the smallest to the largest finite value of all the series; values that are not finite are left out.
// Without any finite value the range is -1..1, and one that is a single value is widened around it.
Range finiteRange(const std::vector<std::span<const double>>& series);

// The range widened by a fraction of its width on both sides, so that curves do not touch the frame.
Range padded(Range range, double fraction);
