/*
 * Tests the terms of a state's energy, the probability made from them and the scaling of the
 * weights. The functions for a given state return their term and leave the matching field of
 * calc.walk alone, whereas trialProbability stores the trial's terms there. Before it is called,
 * the move must be set in kTrial and Gtrial and applied to Fcalc, and the current noise and norm
 * must be valid. normaliseWeights brings the start state to START_ENERGY, or refuses and leaves
 * the weights unchanged.
 */
#include "prob/probability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <regex>

#include "model/model_state.h"
#include "model/transforms.h"
#include "prob/exponential.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/sample_state.h"
#include "test_calculation.h"

namespace vexo {

namespace {

// The misfit Fexp - Fcalc comes out as the listed value, because adding and removing 0.25 is exact
// for the small integers used. The list needs nQ + 1 entries, one for each point from 0 to nQ.
void setQGrid(double Qmin, double dQ, int32_t nQ, const std::initializer_list<double>& misfit) {
    resetCalculation();
    calc.data.Qmin = Qmin;
    calc.data.dQ = dQ;
    calc.data.nQ = nQ;
    int32_t i = 0;
    for (double d : misfit) {
        calc.data.Fexp[i] = d + 0.25;
        calc.walk.Fcalc[i] = 0.25;
        ++i;
    }
}

TEST(Chi2, SumsTheSquaredMisfitOverQ) {
    // Each misfit is divided by Q before it is squared. Q is 0.5, 1 and 1.5, so the sum is (1 /
    // 0.5)^2 + (2 / 1)^2 + (3 / 1.5)^2 = 4 + 4 + 4 = 12.
    setQGrid(0.5, 0.5, 2, {1, 2, 3});
    EXPECT_EQ(chi2Q(calc), 12);
    EXPECT_EQ(calc.walk.chi2, 0) << "the state's terms are returned, not stored";
}

TEST(Chi2, PointAtQZeroIsLeftOut) {
    // Dividing by Q is impossible at Q = 0, so the 7 there adds nothing and the rest gives 4 + 1 =
    // 5. The grid from -1 to 1 below gives 1 + 4 + 4 + 4 = 13, without its middle point.
    setQGrid(0, 0.5, 2, {7, 1, 1});
    EXPECT_EQ(chi2Q(calc), 5);
    // Q reaches 0 by repeated addition in the middle of the grid.
    setQGrid(-1, 0.5, 4, {1, 1, 5, 1, 2});
    EXPECT_EQ(chi2Q(calc), 13);
}

TEST(SumRuleQ, TrapezoidWithTheStoredEndPoints) {
    resetCalculation();
    calc.data.nQ = 1;
    calc.data.Qmin = 1;
    calc.data.Qmax = 3;
    calc.data.dQ = 2;
    calc.walk.Fcalc[0] = 2;
    calc.walk.Fcalc[1] = 4;
    EXPECT_EQ(sumRuleQ(calc), 0.5 * (3 * 4 + 1 * 2) * 2);

    calc.data.nQ = 3;
    calc.data.Qmin = 1;
    calc.data.dQ = 1;
    calc.data.Qmax = 4.5;  // the end term uses Qmax, not Qmin + nQ*dQ
    for (int32_t i = 0; i <= 3; ++i) {
        calc.walk.Fcalc[i] = 1;
    }
    // Q * F is summed with half weight at both ends: 0.5 * (4.5 + 1) + 2 + 3 = 7.75. With Qmin +
    // nQ * dQ = 4 as the upper end it would be 7.5.
    EXPECT_EQ(sumRuleQ(calc), 0.5 * (4.5 + 1) + 2 + 3);
    EXPECT_EQ(calc.walk.sumQF, 0) << "the state's terms are returned, not stored";
}

TEST(NormOfG, InteriorPointsWithoutHalfWeights) {
    resetCalculation();
    calc.grid.dR = 0.5;
    calc.grid.nG = 4;
    const double G[] = {9, 1, 2, 3, 9};
    for (int32_t i = 0; i <= 4; ++i) {
        calc.walk.G[i] = G[i];
    }
    // Sums G * R * dR over points 1 to nG - 1, here (0.5 + 2 + 4.5) * 0.5 = 3.5. The 9 at the last
    // point would raise the result if it counted. With nG = 1 there is no interior point and the
    // sum is empty.
    EXPECT_EQ(normOfG(calc), (1 * 0.5 + 2 * 1.0 + 3 * 1.5) * 0.5);
    EXPECT_EQ(calc.walk.normCur, 0) << "the state's terms are returned, not stored";
    calc.grid.nG = 1;
    EXPECT_EQ(normOfG(calc), 0);
}

TEST(TrialProbability, IsTheExponentialOfMinusTheTrialEnergy) {
    setUpSampleState();
    RandomGenerator random;
    proposeMove(calc, random);
    applyTrialToFcalc(calc);
    const double P = trialProbability(calc);

    // Copied before the checks, since totalNoise below overwrites noiseTrial.
    const double chi2 = calc.walk.chi2;
    const double sumQF = calc.walk.sumQF;
    const double noise = calc.walk.noiseTrial;
    const double norm = calc.walk.normTrial;
    // Fcalc already contains the move, so these two repeat the stored terms exactly. Noise and
    // norm are computed from G, which must take Gtrial first, and they agree only within rounding
    // because the trial values were updated from the current ones.
    EXPECT_EQ(chi2Q(calc), chi2);
    EXPECT_EQ(sumRuleQ(calc), sumQF);
    calc.walk.G[calc.walk.kTrial] = calc.walk.Gtrial;
    EXPECT_NEAR(totalNoise(calc), noise, 1e-12 * noise);
    EXPECT_NEAR(normOfG(calc), norm, 1e-15);
    // The last two terms are absolute deviations: they vanish when sumQF meets its target and when
    // the norm is -1.
    const double E = calc.weights.lambda * chi2 + calc.weights.miu * noise +
                     calc.weights.gamma * std::fabs(sumQF - calc.weights.sumQFtarget) +
                     calc.weights.delta * std::fabs(norm + 1);
    EXPECT_EQ(P, std::exp(-E));
}

TEST(TrialProbability, EnergyAtTheLimitGivesExactlyZero) {
    for (auto [E, P] : {std::pair{EXP_LIMIT, 0.0}, std::pair{800.0, 0.0}, std::pair{700.0, std::exp(-700.0)}}) {
        setUpSampleState();
        // With the other weights at zero, a current norm of 0 and a move that changes nothing, the
        // energy is delta * |0 + 1| = delta, so each row sets it directly.
        calc.weights.lambda = calc.weights.miu = calc.weights.gamma = 0;
        calc.weights.delta = E;
        calc.walk.normCur = 0;
        calc.walk.kTrial = 3;
        calc.walk.Gtrial = calc.walk.G[3];
        applyTrialToFcalc(calc);
        EXPECT_EQ(trialProbability(calc), P) << "E = " << E;
    }
}

TEST(NormaliseWeights, GivesTheStartStateTheFixedProbability) {
    // The two constants are tied by P = exp(-E) and must change together.
    EXPECT_EQ(-std::log(START_PROBABILITY), START_ENERGY);
    setUpSampleState();
    EXPECT_FALSE(normaliseWeights(calc).refused());
    const double P = calc.walk.Pcur;
    EXPECT_NEAR(P / START_PROBABILITY, 1, 1e-13);
    EXPECT_NEAR(startEnergy(calc), START_ENERGY, 1e-12 * START_ENERGY);
    EXPECT_EQ(calc.walk.noiseTrial, calc.walk.noiseCur);
}

TEST(NormaliseWeights, OnlyTheRatiosOfTheWeightsMatter) {
    setUpSampleState();
    normaliseWeights(calc);
    const double scaled[] = {calc.weights.lambda, calc.weights.miu, calc.weights.gamma, calc.weights.delta};

    // Doubling changes only the binary exponents, so the scaled weights must agree bit for bit.
    // Tripling rounds, hence the tolerance.
    for (double factor : {2.0, 3.0}) {
        setUpSampleState();
        calc.weights.lambda *= factor;
        calc.weights.miu *= factor;
        calc.weights.gamma *= factor;
        calc.weights.delta *= factor;
        normaliseWeights(calc);
        const double P = calc.walk.Pcur;
        const double again[] = {calc.weights.lambda, calc.weights.miu, calc.weights.gamma, calc.weights.delta};
        for (int w = 0; w < 4; ++w) {
            if (factor == 2) {
                EXPECT_EQ(again[w], scaled[w]) << "weight " << w;
            } else {
                EXPECT_NEAR(again[w], scaled[w], 1e-15 * std::fabs(scaled[w])) << "weight " << w;
            }
        }
        EXPECT_NEAR(P / START_PROBABILITY, 1, 1e-13);
    }
}

TEST(NormaliseWeights, NegativeStartEnergyIsStillScaled) {
    setUpSampleState();
    // This makes the chi2 term outweigh the others. The energy is linear in the weights, so a
    // common factor can bring it to the positive START_ENERGY only by being negative itself.
    calc.weights.lambda = -1e4;
    ASSERT_LT(startEnergy(calc), 0);
    EXPECT_FALSE(normaliseWeights(calc).refused());
    EXPECT_NEAR(calc.walk.Pcur / START_PROBABILITY, 1, 1e-13);
    EXPECT_NEAR(startEnergy(calc), START_ENERGY, 1e-12 * START_ENERGY);
}

TEST(NormaliseWeights, StartEnergyThatCannotBeScaledIsRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double lambda, miu, gamma, delta;
        const char* message;
    };
    // The messages are regular expressions, hence the escaped brackets and plus sign; -?nan
    // accepts either printed sign of a NaN. In the third row every weight is finite and the energy
    // itself overflows.
    const Case cases[] = {
        {0, 0, 0, 0,
         "The weights lambda = 0, miu = 0, gamma = 0, delta = 0 give the start state an energy of 0 "
         "\\(it must be positive and finite\\) !$"},
        {inf, 1, 1, 1, "The weights lambda = inf, miu = 1, gamma = 1, delta = 1 give the start state an energy of inf"},
        {1e308, 1e308, 1e308, 1e308, "lambda = 1e\\+308, .* an energy of inf"},
        {std::numeric_limits<double>::quiet_NaN(), 0.5, 1, 1, "lambda = -?nan, miu = 0.5, .* an energy of -?nan"},
    };
    for (const Case& c : cases) {
        setUpSampleState();
        calc.weights.lambda = c.lambda;
        calc.weights.miu = c.miu;
        calc.weights.gamma = c.gamma;
        calc.weights.delta = c.delta;
        const double before[] = {calc.weights.lambda, calc.weights.miu, calc.weights.gamma, calc.weights.delta};
        const Report report = normaliseWeights(calc);
        ASSERT_EQ(report.refusal.size(), 2u) << c.message;
        EXPECT_TRUE(std::regex_search(report.refusal[0], std::regex(c.message))) << report.refusal[0];
        EXPECT_EQ(report.refusal[1], "");
        const double after[] = {calc.weights.lambda, calc.weights.miu, calc.weights.gamma, calc.weights.delta};
        // Compared as bytes, because a NaN weight is not equal to itself.
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << "the weights stay as they were";
    }
}

}  // namespace

}  // namespace vexo
