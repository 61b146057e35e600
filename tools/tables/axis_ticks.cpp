#include "axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace tables {

namespace {

// Counted in whole steps, not summed, so that no tick drifts off its round value; the slack lets a tick that
// sits on the end of the range survive its rounding.
std::vector<double> ticksOfStep(Range range, double step) {
    std::vector<double> ticks;
    double slack = step * 1e-9;
    for (double k = std::ceil((range.low - slack) / step); k * step <= range.high + slack; ++k)
        ticks.push_back(k * step);
    return ticks;
}

// The next finer of the steps 1, 2, 5 times a power of ten.
double finerStep(double step) {
    double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    double mantissa = step / power;
    if (mantissa > 4.5) return 2 * power;
    if (mantissa > 1.5) return power;
    return 0.5 * power;
}

// digit times 10^exponent, the double nearest that decimal: a division by an exact power of ten is rounded
// once, a multiplication by an inexact one is not.
double decimal(int digit, int exponent) {
    return exponent >= 0 ? digit * std::pow(10.0, exponent) : digit / std::pow(10.0, -exponent);
}

std::vector<double> multiplesOfPowers(Range range, std::initializer_list<int> digits) {
    std::vector<double> ticks;
    int first = static_cast<int>(std::floor(std::log10(range.low)));
    int last = static_cast<int>(std::ceil(std::log10(range.high)));
    for (int exponent = first; exponent <= last; ++exponent) {
        for (int digit : digits) {
            double tick = decimal(digit, exponent);
            if (tick >= range.low * (1 - 1e-9) && tick <= range.high * (1 + 1e-9)) ticks.push_back(tick);
        }
    }
    return ticks;
}

}  // namespace

std::vector<double> niceTicks(Range range, int count) {
    double rough = (range.high - range.low) / std::max(count, 1);
    if (!(rough > 0) || !std::isfinite(rough)) return {};
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {2.0, 5.0, 10.0}) {
        if (std::abs(std::log(factor * power / rough)) < std::abs(std::log(step / rough))) step = factor * power;
    }
    std::vector<double> ticks = ticksOfStep(range, step);
    while (ticks.size() < 3) {
        step = finerStep(step);
        ticks = ticksOfStep(range, step);
    }
    return ticks;
}

std::vector<double> logTicks(Range range) {
    if (!(range.low > 0) || !(range.high > range.low) || !std::isfinite(range.high)) return {};
    for (std::initializer_list<int> digits : {std::initializer_list<int>{1, 2, 5}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
        std::vector<double> ticks = multiplesOfPowers(range, digits);
        if (ticks.size() >= 3) return ticks;
    }
    return niceTicks(range, 4);
}

std::string tickLabel(double value, double step) {
    if (std::abs(value) < step * 1e-6) value = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    std::string label = text;
    if (label[0] == '-') label.replace(0, 1, "\u2212");
    return label;
}

}  // namespace tables
