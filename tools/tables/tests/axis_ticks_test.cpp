// The ticks of an axis for ranges as the figures meet them: wide and narrow, a small residual around 0, and
// logarithmic axes over many decades or within one.
#include "axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tables {
namespace {

std::vector<std::string> labels(const std::vector<double>& ticks) {
    double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
    std::vector<std::string> text;
    for (double tick : ticks) text.push_back(tickLabel(tick, step));
    return text;
}

using Labels = std::vector<std::string>;

struct LinearCase {
    Range range;
    int count;
    Labels ticks;
};

TEST(AxisTicks, LinearTicksAreRoundAndAtLeastThree) {
    const std::string minus = "\u2212";
    const LinearCase cases[] = {
        {{0, 20}, 10, {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}},
        {{-0.85, 1.75}, 6, {minus + "0.5", "0", "0.5", "1", "1.5"}},
        // Residual strips: the step nearest a third of the range would leave 0 alone, or 0 and one more.
        {{-0.0235, 0.0215}, 3, {minus + "0.02", "0", "0.02"}},
        {{-0.012, 0.009}, 3, {minus + "0.01", minus + "0.005", "0", "0.005"}},
        {{-3e-6, 2.4e-6}, 3, {minus + "2e-06", "0", "2e-06"}},
        {{-0.004, 0.0045}, 3, {minus + "0.004", minus + "0.002", "0", "0.002", "0.004"}},
        // A range between two round values of its own scale.
        {{0.21, 0.29}, 3, {"0.22", "0.24", "0.26", "0.28"}},
        {{0.02, 0.98}, 3, {"0.2", "0.4", "0.6", "0.8"}},
        // Ends on a tick survive their rounding.
        {{0.1, 0.3}, 2, {"0.1", "0.2", "0.3"}},
    };
    for (const LinearCase& c : cases) {
        std::vector<double> ticks = niceTicks(c.range, c.count);
        EXPECT_EQ(labels(ticks), c.ticks) << c.range.low << " .. " << c.range.high;
        for (double tick : ticks) {
            EXPECT_GE(tick, c.range.low - 1e-12);
            EXPECT_LE(tick, c.range.high + 1e-12);
        }
    }
    EXPECT_TRUE(niceTicks({1, 1}, 3).empty());
    EXPECT_TRUE(niceTicks({0, INFINITY}, 3).empty());
}

struct LogCase {
    Range range;
    Labels ticks;
};

TEST(AxisTicks, LogTicksAreOneTwoFiveOfEachDecadeAndFinerWithinOne) {
    const LogCase cases[] = {
        {{1.7e-6, 2.3e-4}, {"2e-06", "5e-06", "1e-05", "2e-05", "5e-05", "0.0001", "0.0002"}},
        {{0.8, 120000},
         {"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000", "2000", "5000", "10000", "20000", "50000",
          "100000"}},
        // Too few of 1, 2, 5 inside: every digit.
        {{1.8e-5, 4.4e-5}, {"2e-05", "3e-05", "4e-05"}},
        // Not even three digits: a linear scale's round values.
        {{1.1e-5, 3.3e-5}, {"1.5e-05", "2e-05", "2.5e-05", "3e-05"}},
        {{2.41e-5, 2.52e-5}, {"2.42e-05", "2.44e-05", "2.46e-05", "2.48e-05", "2.5e-05", "2.52e-05"}},
    };
    for (const LogCase& c : cases) {
        std::vector<std::string> text;
        for (double tick : logTicks(c.range)) text.push_back(tickLabel(tick, tick));
        EXPECT_EQ(text, c.ticks) << c.range.low << " .. " << c.range.high;
    }
    EXPECT_TRUE(logTicks({0, 1}).empty());
    EXPECT_TRUE(logTicks({2, 1}).empty());
}

}  // namespace
}  // namespace tables
