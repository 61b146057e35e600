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

namespace vexo {

namespace {

void setQGrid(double Qmin, double dQ, int32_t nQ, const std::initializer_list<double>& misfit) {
    resetModelState();
    model.Qmin = Qmin;
    model.dQ = dQ;
    model.nQ = nQ;
    int32_t i = 0;
    for (double d : misfit) {
        model.Fexp[i] = d + 0.25;
        model.Fcalc[i] = 0.25;
        ++i;
    }
}

TEST(Chi2, SumsTheSquaredMisfitOverQ) {
    setQGrid(0.5, 0.5, 2, {1, 2, 3});
    EXPECT_EQ(chi2Q(), 12);
    EXPECT_EQ(model.chi2, 0) << "the state's terms are returned, not stored";
}

TEST(Chi2, PointAtQZeroIsLeftOut) {
    setQGrid(0, 0.5, 2, {7, 1, 1});
    EXPECT_EQ(chi2Q(), 5);
    // Q reaches 0 by repeated addition in the middle of the grid.
    setQGrid(-1, 0.5, 4, {1, 1, 5, 1, 2});
    EXPECT_EQ(chi2Q(), 13);
}

TEST(SumRuleQ, TrapezoidWithTheStoredEndPoints) {
    resetModelState();
    model.nQ = 1;
    model.Qmin = 1;
    model.Qmax = 3;
    model.dQ = 2;
    model.Fcalc[0] = 2;
    model.Fcalc[1] = 4;
    EXPECT_EQ(sumRuleQ(), 0.5 * (3 * 4 + 1 * 2) * 2);

    model.nQ = 3;
    model.Qmin = 1;
    model.dQ = 1;
    model.Qmax = 4.5;  // the end term uses Qmax, not Qmin + nQ*dQ
    for (int32_t i = 0; i <= 3; ++i) {
        model.Fcalc[i] = 1;
    }
    EXPECT_EQ(sumRuleQ(), 0.5 * (4.5 + 1) + 2 + 3);
    EXPECT_EQ(model.sumQF, 0) << "the state's terms are returned, not stored";
}

TEST(NormOfG, InteriorPointsWithoutHalfWeights) {
    resetModelState();
    model.dR = 0.5;
    model.nG = 4;
    const double G[] = {9, 1, 2, 3, 9};
    for (int32_t i = 0; i <= 4; ++i) {
        model.G[i] = G[i];
    }
    EXPECT_EQ(normOfG(), (1 * 0.5 + 2 * 1.0 + 3 * 1.5) * 0.5);
    EXPECT_EQ(model.normCur, 0) << "the state's terms are returned, not stored";
    model.nG = 1;
    EXPECT_EQ(normOfG(), 0);
}

TEST(TrialProbability, IsTheExponentialOfMinusTheTrialEnergy) {
    setUpSampleState();
    RandomGenerator random;
    proposeMove(random);
    applyTrialToFcalc();
    const double P = trialProbability();

    const double chi2 = model.chi2;
    const double sumQF = model.sumQF;
    const double noise = model.noiseTrial;
    const double norm = model.normTrial;
    EXPECT_EQ(chi2Q(), chi2);
    EXPECT_EQ(sumRuleQ(), sumQF);
    model.G[model.kTrial] = model.Gtrial;
    EXPECT_NEAR(totalNoise(), noise, 1e-12 * noise);
    EXPECT_NEAR(normOfG(), norm, 1e-15);
    const double E = model.lambda * chi2 + model.miu * noise + model.gamma * std::fabs(sumQF - model.sumQFtarget) +
                     model.delta * std::fabs(norm + 1);
    EXPECT_EQ(P, std::exp(-E));
}

TEST(TrialProbability, EnergyAtTheLimitGivesExactlyZero) {
    for (auto [E, P] : {std::pair{EXP_LIMIT, 0.0}, std::pair{800.0, 0.0}, std::pair{700.0, std::exp(-700.0)}}) {
        setUpSampleState();
        model.lambda = model.miu = model.gamma = 0;
        model.delta = E;
        model.normCur = 0;
        model.kTrial = 3;
        model.Gtrial = model.G[3];
        applyTrialToFcalc();
        EXPECT_EQ(trialProbability(), P) << "E = " << E;
    }
}

TEST(NormaliseWeights, GivesTheStartStateTheFixedProbability) {
    EXPECT_EQ(-std::log(START_PROBABILITY), START_ENERGY);
    setUpSampleState();
    EXPECT_FALSE(normaliseWeights().refused());
    const double P = model.Pcur;
    EXPECT_NEAR(P / START_PROBABILITY, 1, 1e-13);
    EXPECT_NEAR(startEnergy(), START_ENERGY, 1e-12 * START_ENERGY);
    EXPECT_EQ(model.noiseTrial, model.noiseCur);
}

TEST(NormaliseWeights, OnlyTheRatiosOfTheWeightsMatter) {
    setUpSampleState();
    normaliseWeights();
    const double scaled[] = {model.lambda, model.miu, model.gamma, model.delta};

    for (double factor : {2.0, 3.0}) {
        setUpSampleState();
        model.lambda *= factor;
        model.miu *= factor;
        model.gamma *= factor;
        model.delta *= factor;
        normaliseWeights();
        const double P = model.Pcur;
        const double again[] = {model.lambda, model.miu, model.gamma, model.delta};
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
    model.lambda = -1e4;
    ASSERT_LT(startEnergy(), 0);
    EXPECT_FALSE(normaliseWeights().refused());
    EXPECT_NEAR(model.Pcur / START_PROBABILITY, 1, 1e-13);
    EXPECT_NEAR(startEnergy(), START_ENERGY, 1e-12 * START_ENERGY);
}

TEST(NormaliseWeights, StartEnergyThatCannotBeScaledIsRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double lambda, miu, gamma, delta;
        const char* message;
    };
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
        model.lambda = c.lambda;
        model.miu = c.miu;
        model.gamma = c.gamma;
        model.delta = c.delta;
        const double before[] = {model.lambda, model.miu, model.gamma, model.delta};
        const Report report = normaliseWeights();
        ASSERT_EQ(report.refusal.size(), 2u) << c.message;
        EXPECT_TRUE(std::regex_search(report.refusal[0], std::regex(c.message))) << report.refusal[0];
        EXPECT_EQ(report.refusal[1], "");
        const double after[] = {model.lambda, model.miu, model.gamma, model.delta};
        EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << "the weights stay as they were";
    }
}

}  // namespace

}  // namespace vexo
