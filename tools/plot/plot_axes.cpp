#include "plot_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
        double half = low == 0 ? 1 : std::abs(low) * 0.1;
        return {low - half, high + half};
    }
    return {low, high};
}

Range padded(Range range, double fraction) {
    double margin = (range.high - range.low) * fraction;
    return {range.low - margin, range.high + margin};
}

std::vector<double> niceTicks(Range range, int count) {
    double rough = (range.high - range.low) / count;
    if (!(rough > 0) || !std::isfinite(rough)) return {};
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {2.0, 5.0, 10.0}) {
        if (std::abs(std::log(factor * power / rough)) < std::abs(std::log(step / rough))) step = factor * power;
    }
    std::vector<double> ticks;
    // Counted in whole steps, not summed, so that no tick drifts off its round value; the slack lets a tick
    // that sits on the end of the range survive its rounding.
    double slack = step * 1e-9;
    for (double k = std::ceil((range.low - slack) / step); k * step <= range.high + slack; ++k)
        ticks.push_back(k * step);
    return ticks;
}

std::string tickLabel(double value, double step) {
    if (std::abs(value) < step * 1e-6) value = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    std::string label = text;
    if (label[0] == '-') label.replace(0, 1, "\u2212");
    return label;
}
