/*
 * Turns series of numbers into an axis range with some width, which padded can then widen by a
 * margin.
 */
#include "plot_axes.h"

#include <algorithm>
#include <cmath>

Range finiteRange(const std::vector<std::span<const double>>& series) {
    double low = INFINITY;
    double high = -INFINITY;
    for (std::span<const double> values : series) {
        for (double value : values) {
            if (!std::isfinite(value)) continue;
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    if (low > high) return {-1, 1};
    if (low == high) {
        // A constant 5 gives 4.5 to 5.5; zero needs its own case, as a tenth of it is no width.
        double half = low == 0 ? 1 : std::abs(low) * 0.1;
        return {low - half, high + half};
    }
    return {low, high};
}

Range padded(Range range, double fraction) {
    double margin = (range.high - range.low) * fraction;
    return {range.low - margin, range.high + margin};
}
