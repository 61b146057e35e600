/*
 * Tests how moves are proposed, how many low points are fixed and how visited states are averaged.
 * To force chosen draws, the code runs the linear congruential generator backwards: one helper
 * inverts a single step, another searches for a state whose next two outputs are given. The
 * proposal tests seed a RandomGenerator with such a state and read kTrial and Gtrial from the
 * shared calc, which is reset before each case.
 */
#include "prob/moves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

#include "model/model_state.h"
#include "prob/random.h"
#include "test_calculation.h"

namespace vexo {

namespace {

constexpr uint32_t MULTIPLIER = 1103515245u;
constexpr uint32_t INCREMENT = 12345u;

// The inverse is taken modulo 2^32 and exists because the multiplier is odd. For an odd x, x * x =
// 1 modulo 8, so the start value already has 3 correct low bits; the five rounds raise that to 6,
// 12, 24, 48 and 96, more than the 32 needed.
uint32_t inverseOfMultiplier() {
    uint32_t x = MULTIPLIER;  // Newton's iteration doubles the correct low bits.
    for (int n = 0; n < 5; ++n) {
        x *= 2u - MULTIPLIER * x;
    }
    return x;
}

// The generator state whose next step lands on `next`.
uint32_t stateBefore(uint32_t next) { return (next - INCREMENT) * inverseOfMultiplier(); }

// A generator state whose next two draws are first and second.
std::optional<uint32_t> stateForDraws(uint32_t first, uint32_t second) {
    // A draw is bits 16 to 30 of the state, so first fixes those bits and leaves bit 31 and the
    // low 16 bits free, which makes 2 * 65536 candidates. Both arguments must lie in 0 to 32767; a
    // larger first would spill into bit 31.
    for (uint32_t top = 0; top < 2; ++top) {
        for (uint32_t low = 0; low < 65536; ++low) {
            const uint32_t next = top << 31 | first << 16 | low;
            if (((next * MULTIPLIER + INCREMENT) >> 16 & 32767u) == second) {
                return stateBefore(next);
            }
        }
    }
    return std::nullopt;
}

void setUpGrid(int32_t nG, int32_t nLow) {
    resetCalculation();
    calc.grid.nG = nG;
    calc.walk.nLow = nLow;
    calc.grid.dR = 0.05;
    calc.walk.dG = 0.05;
    calc.settings.powR = 0;
}

TEST(ProposeMove, FirstProposalOfAFreshGenerator) {
    // The fresh generator draws 16838 and 5758. The point is 1 + floor(16838 * 398 / 32767) = 1 +
    // 204 = 205, and the change is 0.05 * (2 * 5758 / 32767 - 1) = -0.0324. With powR = 1 it is
    // also multiplied by R = 205 * 0.05 = 10.25, giving -0.3324. Comparing Gtrial with the bare
    // change needs G to be zero after the reset.
    for (auto [powR, change] : {std::pair{0.0, -0.032427442243720815}, std::pair{1.0, -0.3323812829981384}}) {
        setUpGrid(400, 0);
        calc.settings.powR = powR;
        RandomGenerator random;
        proposeMove(calc, random);
        EXPECT_EQ(calc.walk.kTrial, 205);
        EXPECT_EQ(calc.walk.Gtrial, change) << "powR = " << powR;
    }
}

TEST(ProposeMove, EndsOfBothDraws) {
    struct Case {
        int32_t nG, nLow;
        uint32_t r, u;
        int32_t kTrial;
        double change;
    };
    // NAN marks a change that is not compared. Only the largest draw reaches the last point: for
    // nG = 400, 32766 * 398 / 32767 = 397.99 gives 1 + 397 = 398, while 32767 gives 399.
    const Case cases[] = {
        // Without the constraint the points 1 .. nG-1.
        {400, 0, 0, 0, 1, -0.05},
        {400, 0, 32767, 32767, 399, 0.05},
        {400, 0, 32766, 1000, 398, NAN},
        {3, 0, 32766, 0, 1, -0.05},
        {3, 0, 32767, 0, 2, -0.05},
        // With it, nLow .. nG-1: the first point above Rdown moves too.
        // (0*368)*h + 31 = 31, (32767*368)*h + 31 = 399.
        {400, 31, 0, 32767, 31, 0.05},
        {400, 31, 32767, 0, 399, -0.05},
        // n = 1: (12345*1)*h + 398 = 398.38, and 399 only for r = 32767.
        {400, 398, 0, 0, 398, -0.05},
        {400, 398, 12345, 0, 398, -0.05},
        {400, 398, 32767, 0, 399, -0.05},
        // nLow 1 is the unconstrained range.
        {400, 1, 0, 0, 1, -0.05},
    };
    for (const Case& c : cases) {
        setUpGrid(c.nG, c.nLow);
        const std::optional<uint32_t> state = stateForDraws(c.r, c.u);
        ASSERT_TRUE(state) << "r = " << c.r << ", u = " << c.u;
        RandomGenerator random{*state};
        proposeMove(calc, random);
        EXPECT_EQ(calc.walk.kTrial, c.kTrial) << "nG = " << c.nG << ", nLow = " << c.nLow << ", r = " << c.r;
        if (!std::isnan(c.change)) {
            EXPECT_EQ(calc.walk.Gtrial, c.change) << "u = " << c.u;
        }
    }
}

TEST(ProposeMove, PointIsTheIntegerQuotientForEveryDraw) {
    // Points 5 .. nG-1 with nLow = 5: n = nG - 1 - 5 of them above the first.
    for (int32_t n : {1, 7, 398, MAX_POINTS - 7}) {  // up to nG = 14999
        setUpGrid(n + 1 + 5, 5);
        for (uint32_t r = 0; r <= 32767; ++r) {
            // Stepping on from this state lands on r << 16, so r is the first draw. The second is
            // whatever follows, as only the point is checked.
            RandomGenerator random{stateBefore(r << 16)};
            proposeMove(calc, random);
            ASSERT_EQ(calc.walk.kTrial, 5 + static_cast<int32_t>(int64_t{r} * n / 32767))
                << "n = " << n << ", r = " << r;
        }
    }
}

TEST(LowRPointCount, FloorOfTheQuotientWithAMarginPlusOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double Rdown, dR;
        int32_t count;
    };
    // The count is floor(Rdown / dR) + 1, since point 0 is included: 1.5 / 0.05 = 30 gives 31, and
    // -0.01 / 0.05 = -0.2 floors to -1 and gives 0. A quotient that is NaN, infinite or too large
    // for int32 gives INT32_MIN.
    const Case cases[] = {
        {1.5, 0.05, 31},
        // Rdown on a grid point is fixed although the quotient rounds below
        // the integer: 2.9999999999999996 and 55.99999999999999.
        {0.3, 0.1, 4},
        {2.8, 0.05, 57},
        {2.75, 0.05, 56},
        {0, 0.1, 1},
        {-0.01, 0.05, 0},
        {-0.05, 0.05, 0},
        {-0.1, 0.05, -1},
        {nan, 0.05, INT32_MIN},
        {0, 0, INT32_MIN},
        {1, 0, INT32_MIN},
        {-1, 0, INT32_MIN},
        {1e300, 1e-300, INT32_MIN},
        {2147483646.5, 1, INT32_MAX},
        {2147483647.5, 1, INT32_MIN},  // the + 1 would leave int32
        {-2147483648.0, 1, INT32_MIN + 1},
        {-2147483649.0, 1, INT32_MIN},
    };
    for (const Case& c : cases) {
        resetCalculation();
        calc.settings.Rdown = c.Rdown;
        calc.grid.dR = c.dR;
        EXPECT_EQ(lowRPointCount(calc), c.count) << "Rdown = " << c.Rdown << ", dR = " << c.dR;
    }
}

class LowRConstraint : public testing::Test {
protected:
    void SetUp() override {
        resetCalculation();
        calc.grid.nG = 400;
        calc.grid.dR = 0.05;
        calc.settings.ro0 = 0.02255;
        // 9 serves as a marker: a point that still holds it was not written.
        for (double& g : calc.walk.G) {
            g = 9;
        }
        calc.walk.Gstart[0] = 9;
    }
};

TEST_F(LowRConstraint, FixesThePointsUpToRdownOnTheDensityLine) {
    calc.settings.Rdown = 1.5;
    applyLowRConstraint(calc);
    EXPECT_EQ(calc.walk.nLow, 31);
    EXPECT_EQ(calc.walk.G[0], 0.0);
    EXPECT_EQ(calc.walk.G[1], -0.014168582869540002);
    // The density line is G = -4 * pi * ro0 * R. Point 30, at R = 1.5, is the last one fixed, and
    // point 31 stays free.
    EXPECT_NEAR(calc.walk.G[30], -4 * std::numbers::pi * 0.02255 * 1.5, 1e-9);
    EXPECT_EQ(calc.walk.G[31], 9);
}

TEST_F(LowRConstraint, NonPositiveCountWritesNothing) {
    for (auto [Rdown, nLow] : {std::pair{-0.01, 0}, std::pair{-0.1, -1}}) {
        calc.settings.Rdown = Rdown;
        applyLowRConstraint(calc);
        EXPECT_EQ(calc.walk.nLow, nLow);
        EXPECT_EQ(calc.walk.G[0], 9);
    }
}

TEST_F(LowRConstraint, NeverWritesPastTheArray) {
    calc.settings.Rdown = 1e6;
    applyLowRConstraint(calc);
    // nLow keeps the whole count, 1e6 / 0.05 + 1, even though the writes stop at the end of G, so
    // it can exceed the array size.
    EXPECT_EQ(calc.walk.nLow, 20000001);
    EXPECT_NE(calc.walk.G[MAX_POINTS - 1], 9);
    EXPECT_EQ(calc.walk.Gstart[0], 9);  // the field after G
}

TEST(AccumulateAverage, AddsTheWeightedStateOverTheWholeGrid) {
    resetCalculation();
    calc.grid.nG = 6;
    calc.walk.Pcur = 0.5;
    calc.walk.Wsum = 2;
    // Filled one point beyond nG to show where the sum ends. Point 2, for example, goes from 1 to
    // 0.5 * 3 + 1 = 2.5, while Gsum[nG + 1] stays 1.
    for (int32_t i = 0; i <= calc.grid.nG + 1; ++i) {
        calc.walk.G[i] = i + 1;
        calc.walk.Gsum[i] = 1;
    }
    accumulateAverage(calc);
    for (int32_t i = 0; i <= calc.grid.nG; ++i) {
        EXPECT_EQ(calc.walk.Gsum[i], 0.5 * (i + 1) + 1);
    }
    EXPECT_EQ(calc.walk.Gsum[calc.grid.nG + 1], 1);
    EXPECT_EQ(calc.walk.Wsum, 2.5);
}

}  // namespace

}  // namespace vexo
