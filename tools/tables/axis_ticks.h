#pragma once
// The ticks of a figure's axes, shared by vexo-plot and vexo-scan's score figure: round values, and always
// enough of them to read a scale off (three at least).
#include <string>
#include <vector>

namespace tables {

struct Range {
    double low;
    double high;
};

// Ticks at 1, 2 or 5 times a power of ten inside the range, the step nearest to a count-th of the range, made
// finer until at least three fall inside. Empty for a range that is empty or not finite.
std::vector<double> niceTicks(Range range, int count);

// The ticks of a logarithmic axis from low to high (both above 0): 1, 2 and 5 times each power of ten inside;
// where fewer than three of those fall inside, 1 to 9 times each power; where even those are fewer than three
// (a range well within a decade), the round values of niceTicks.
std::vector<double> logTicks(Range range);

// A tick value as a label in the fewest digits that say it: no rounding noise from the step ("0", not
// "1.1e-16"; "2e-06", not "2.0000000000000004e-06"), and a true minus sign.
std::string tickLabel(double value, double step);

}  // namespace tables
