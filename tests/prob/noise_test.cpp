#include "prob/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "model/model_state.h"
#include "test_calculation.h"

namespace vexo {

namespace {

void setUpG(int32_t nG, double (*g)(int32_t), double powS) {
    resetCalculation();
    calc.grid.nG = nG;
    calc.settings.powS = powS;
    for (int32_t i = 0; i <= nG; ++i) {
        calc.walk.G[i] = g(i);
    }
}

TEST(WindowNoise, SquaredCurvatureOverTheTwoWeights) {
    calc.settings.powS = 0;
    EXPECT_EQ(windowNoise(calc, 0, 1, 4, 9, 16), 288);
    EXPECT_EQ(windowNoise(calc, -3, -1, 1, 3, 5), 0);
    calc.settings.powS = 1;
    EXPECT_EQ(windowNoise(calc, 0, 0, 1, 0, 0), 900 / (std::exp(1.0) + std::exp(1.0)));
    EXPECT_EQ(windowNoise(calc, 0, 0, 1, 0, 3), 33 * 33 / (std::exp(2.0) + std::exp(1.0)));
    // A weight that overflows makes the term 0.
    calc.settings.powS = 1e300;
    testing::internal::CaptureStderr();
    EXPECT_EQ(windowNoise(calc, 0, 0, 1, 0, 0), 0);
    testing::internal::GetCapturedStderr();
}

TEST(TotalNoise, LinearGHasNoNoiseAndASquareHasTheSameInEveryWindow) {
    setUpG(
        40, [](int32_t i) { return 0.25 * i - 3; }, 0.5);
    EXPECT_EQ(totalNoise(calc), 0);
    setUpG(
        40, [](int32_t i) { return double(i) * i; }, 0);
    EXPECT_EQ(totalNoise(calc), 288.0 * 37);
    EXPECT_EQ(calc.walk.noiseTrial, 288.0 * 37);
    for (int32_t j = 2; j <= 38; ++j) {
        EXPECT_EQ(calc.walk.noiseTerm[j], 288) << "j = " << j;
    }
    for (int32_t j : {0, 1, 39, 40}) {
        EXPECT_EQ(calc.walk.noiseTerm[j], 0) << "j = " << j;
    }
}

TEST(TotalNoise, GridsBelowFourPointsHaveNoWindow) {
    for (int32_t nG : {0, 1, 2, 3}) {
        setUpG(
            nG, [](int32_t i) { return double(i) * i * i; }, 0);
        calc.walk.noiseTrial = 5;
        EXPECT_EQ(totalNoise(calc), 0);
        EXPECT_EQ(calc.walk.noiseTrial, 0);
    }
}

// For a moved point k, exactly the windows of the grid that contain k are
// recomputed: their centres lie in k-2..k+2 and in 2..nG-2.
TEST(TrialWindows, ExactlyTheWindowsThatContainThePoint) {
    struct Case {
        int32_t nG, k;
        std::set<int32_t> centres;
    };
    const Case cases[] = {
        {3, 1, {}},
        {3, 2, {}},
        {4, 1, {2}},
        {4, 2, {2}},
        {4, 3, {2}},
        {5, 1, {2, 3}},
        {5, 2, {2, 3}},
        {5, 4, {2, 3}},
        {10, 1, {2, 3}},
        {10, 2, {2, 3, 4}},
        {10, 9, {7, 8}},
        {10, 8, {6, 7, 8}},
        {10, 5, {3, 4, 5, 6, 7}},
    };
    constexpr double UNTOUCHED = -1;
    for (const Case& c : cases) {
        setUpG(
            c.nG, [](int32_t i) { return std::sin(0.9 * i) + 0.05 * i * i; }, 0.5);
        calc.walk.kTrial = c.k;
        calc.walk.Gtrial = calc.walk.G[c.k] + 0.4;
        for (int32_t j = 0; j <= c.nG; ++j) {
            calc.walk.noiseTerm[j] = UNTOUCHED;
        }
        calc.walk.noiseCur = 0;
        const double trial = trialNoise(calc);
        EXPECT_EQ(calc.walk.noiseTrial, trial);

        commitNoise(calc);
        std::set<int32_t> written;
        double expectedChange = 0;
        for (int32_t j = 0; j <= c.nG; ++j) {
            if (calc.walk.noiseTerm[j] != UNTOUCHED) {
                written.insert(j);
                expectedChange += calc.walk.noiseTerm[j] - UNTOUCHED;
            }
        }
        EXPECT_EQ(written, c.centres) << "nG = " << c.nG << ", k = " << c.k;
        EXPECT_NEAR(trial, expectedChange, 1e-12 * std::fabs(expectedChange)) << "nG = " << c.nG << ", k = " << c.k;
    }
}

// The bound without exponentials: at most the exact trial noise, and close
// to it for the small steps of a walk, at every point of small and larger
// grids (windows cut off at the ends); none where a weight owes a line or
// the step changes an exponent by more than 1.
TEST(TrialNoiseBound, BelowTheExactNoiseAndNoneWhereItCannotHold) {
    for (const int32_t nG : {3, 4, 6, 40}) {
        for (const double step : {1e-9, 1e-3, 0.05, 0.4, -0.3}) {
            setUpG(
                nG, [](int32_t i) { return std::sin(0.9 * i) + 0.05 * i * i; }, 2);
            double weights[MAX_POINTS] = {};
            tabulatePairWeights(calc, weights);
            calc.walk.noiseCur = totalNoise(calc);
            for (int32_t k = 1; k < nG; ++k) {
                calc.walk.kTrial = k;
                calc.walk.Gtrial = calc.walk.G[k] + step;
                const double low = trialNoiseLowerBound(calc, weights);
                const double exact = trialNoiseOfPairWeights(calc, weights);
                ASSERT_FALSE(std::isnan(low)) << "nG " << nG << ", k " << k << ", step " << step;
                EXPECT_LE(low, exact) << "nG " << nG << ", k " << k << ", step " << step;
                // The weights' bound is 1e-11 and |d|^3 / 3 (d = powS step) above them.
                const double d = 2 * std::fabs(step);
                EXPECT_NEAR(low, exact, (1e-10 + d * d * d / 3) * exact) << "nG " << nG << ", k " << k;
            }
        }
    }
    setUpG(
        10, [](int32_t i) { return 0.1 * i; }, 2);
    double weights[MAX_POINTS] = {};
    tabulatePairWeights(calc, weights);
    calc.walk.noiseCur = totalNoise(calc);
    calc.walk.kTrial = 5;
    calc.walk.Gtrial = calc.walk.G[5] + 0.6;  // the exponents change by 1.2
    EXPECT_TRUE(std::isnan(trialNoiseLowerBound(calc, weights)));
    calc.walk.Gtrial = calc.walk.G[5] + 0.01;
    EXPECT_FALSE(std::isnan(trialNoiseLowerBound(calc, weights)));
    weights[6] = HUGE_VAL;  // a kept weight that owes its line
    EXPECT_TRUE(std::isnan(trialNoiseLowerBound(calc, weights)));
    EXPECT_EQ(calc.walk.expOverflows, 0);
}

}  // namespace

}  // namespace vexo
