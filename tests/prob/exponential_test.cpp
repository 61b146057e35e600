/*
 * Checks guardedExp over three ranges of its argument. At or below -EXP_LIMIT, and for NaN, it
 * gives zero; above that, up to and including EXP_LIMIT, it equals std::exp exactly; beyond
 * EXP_LIMIT it gives infinity and raises calc.walk.expOverflows by one per call.
 */
#include "prob/exponential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/model_state.h"
#include "test_calculation.h"

namespace vexo {

namespace {

TEST(GuardedExp, ZeroAtAndBelowTheLowerLimitAndForNaN) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double x :
         {-EXP_LIMIT, std::nextafter(-EXP_LIMIT, -inf), -1000.0, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        const double y = guardedExp(calc, x);
        EXPECT_EQ(y, 0.0) << "x = " << x;
        // -0.0 compares equal to 0.0, so the sign has to be tested on its own.
        EXPECT_FALSE(std::signbit(y)) << "x = " << x;
    }
}

TEST(GuardedExp, LibraryExponentialInside) {
    // nextafter gives the first double above -EXP_LIMIT: the lower limit is excluded, the upper
    // one included.
    for (double x : {std::nextafter(-EXP_LIMIT, 0.0), -700.0, -1.0, 0.0, 1e-300, 3.5, EXP_LIMIT}) {
        EXPECT_EQ(guardedExp(calc, x), std::exp(x)) << "x = " << x;
    }
    EXPECT_TRUE(std::isfinite(guardedExp(calc, EXP_LIMIT)));
}

TEST(GuardedExp, InfinityAboveTheUpperLimitOwingOneErrorLineEach) {
    const double inf = std::numeric_limits<double>::infinity();
    resetCalculation();
    EXPECT_EQ(guardedExp(calc, std::nextafter(EXP_LIMIT, inf)), inf);
    EXPECT_EQ(calc.walk.expOverflows, 1);
    EXPECT_EQ(guardedExp(calc, inf), inf);
    EXPECT_EQ(calc.walk.expOverflows, 2);
    // Made ahead of its use, which owes the line.
    EXPECT_EQ(guardedExpWithoutLine(inf), inf);
    EXPECT_EQ(calc.walk.expOverflows, 2);
}

}  // namespace

}  // namespace vexo
