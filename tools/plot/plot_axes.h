#pragma once
// The numbers of an axis: its range from the data and its ticks.
#include <span>
#include <string>
#include <vector>

struct Range {
    double low;
    double high;
};

// From the smallest to the largest finite value of all the series; values that are not finite are left out.
// Without any finite value the range is -1..1, and one that is a single value is widened around it.
Range finiteRange(const std::vector<std::span<const double>>& series);

// The range widened by a fraction of its width on both sides, so that curves do not touch the frame.
Range padded(Range range, double fraction);

// Ticks at 1, 2 or 5 times a power of ten, the step nearest to a count-th of the range, inside the range.
std::vector<double> niceTicks(Range range, int count);

// A tick value as a label: no rounding noise from the step ("0", not "1.1e-16"), a true minus sign.
std::string tickLabel(double value, double step);
