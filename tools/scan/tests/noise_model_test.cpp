// The noise model of the replicas and the check of the residuals' structure,
// on synthetic residuals of known spread along Q.
#include "noise_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "residual_checks.h"

namespace scan {
namespace {

// The Q grid of the bundled example.
std::vector<double> exampleQ() {
    std::vector<double> Q;
    for (int j = 0; j <= 290; ++j) Q.push_back(0.4 + 0.04 * j);
    return Q;
}

// Standard normal draws by Box-Muller on the engine's raw output, the same
// with every standard library.
std::vector<double> gaussian(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 engine(seed);
    const auto uniform = [&] { return (static_cast<double>(engine() >> 11) + 0.5) / 9007199254740992.0; };
    std::vector<double> draws;
    while (draws.size() < count) {
        double radius = std::sqrt(-2 * std::log(uniform())), angle = 2 * 3.141592653589793 * uniform();
        draws.push_back(radius * std::cos(angle));
        if (draws.size() < count) draws.push_back(radius * std::sin(angle));
    }
    return draws;
}

struct Spread {
    const char* name;
    double rmsAtOne, power;  // the true RMS is rmsAtOne * Q^power
    const char* kind;
};

const Spread spreads[] = {
    {"even in F", 0.01, 0, "even in F"},
    {"even in S", 0.01, 1, "even in S"},  // noise 0.01 in S is 0.01 Q in F
    {"growing faster", 0.001, 1.7, "grows as Q^"},
};

TEST(NoiseModel, RecoversTheSpreadAlongQAndNamesIt) {
    const std::vector<double> Q = exampleQ();
    for (const Spread& spread : spreads) {
        std::vector<double> residual = gaussian(Q.size(), 11);
        for (std::size_t j = 0; j < Q.size(); ++j) residual[j] *= spread.rmsAtOne * std::pow(Q[j], spread.power);
        const NoiseModel model = fitNoiseModel(Q, residual);
        EXPECT_NEAR(model.power, spread.power, 3 * model.powerError) << spread.name;
        EXPECT_LT(model.powerError, 0.1) << spread.name;
        EXPECT_EQ(noiseKind(model).substr(0, std::string(spread.kind).size()), spread.kind) << spread.name;
        EXPECT_EQ(describeNoise(model).rfind(noiseKind(model) + ", RMS ", 0), 0u) << describeNoise(model);

        // Over many replicas the noise drawn in each band of Q has the true
        // RMS there: noise resampled evenly over Q would give the low bands of
        // noise that grows with Q several times too much.
        constexpr int bands = 4;
        constexpr unsigned replicas = 400;
        double drawn[bands] = {}, truth[bands] = {};
        int points[bands] = {};
        for (unsigned k = 1; k <= replicas; ++k) {
            const std::vector<double> noise = resampledNoise(model, 5, k);
            ASSERT_EQ(noise.size(), Q.size());
            for (std::size_t j = 0; j < Q.size(); ++j) drawn[j * bands / Q.size()] += noise[j] * noise[j];
        }
        for (std::size_t j = 0; j < Q.size(); ++j) {
            const double rms = spread.rmsAtOne * std::pow(Q[j], spread.power);
            truth[j * bands / Q.size()] += rms * rms;
            ++points[j * bands / Q.size()];
        }
        for (int b = 0; b < bands; ++b) {
            const double ratio = std::sqrt(drawn[b] / (replicas * points[b]) / (truth[b] / points[b]));
            EXPECT_NEAR(ratio, 1, 0.15) << spread.name << ", band " << b;
        }
    }
}

TEST(NoiseModel, DrawsTheStandardisedResidualsAsTheSeedSays) {
    const std::vector<double> Q = exampleQ();
    std::vector<double> residual = gaussian(Q.size(), 3);
    for (std::size_t j = 0; j < Q.size(); ++j) residual[j] *= 0.01 * Q[j];
    const NoiseModel model = fitNoiseModel(Q, residual);
    double squares = 0;
    for (double z : model.noiseSample) squares += z * z;
    ASSERT_EQ(model.noiseSample.size(), Q.size() - 2);                  // a second difference about each inner point
    EXPECT_NEAR(squares / static_cast<double>(Q.size() - 2), 1, 1e-9);  // the scale is the likelihood's

    // Each point gets a value of the noise sample, less their mean, at its own RMS.
    const std::vector<double> centred = drawnWithReplacement(model.noiseSample, Q.size(), 9, 4);
    const std::vector<double> noise = resampledNoise(model, 9, 4);
    ASSERT_EQ(noise.size(), Q.size());
    for (std::size_t j = 0; j < Q.size(); ++j) {
        EXPECT_NEAR(noise[j], centred[j] * noiseRms(model, Q[j]), 1e-15) << j;
        EXPECT_DOUBLE_EQ(model.rms[j], noiseRms(model, Q[j]));
    }
    EXPECT_EQ(resampledNoise(model, 9, 4), noise);
    EXPECT_NE(resampledNoise(model, 9, 5), noise);
}

// A fit that misses a peak of S(Q) leaves residuals several times the noise
// there, slowly varying: that is misfit, and the replicas must not get it as
// noise at every Q.
TEST(NoiseModel, TakesNoMisfitForNoise) {
    const std::vector<double> Q = exampleQ();
    std::vector<double> noise = gaussian(Q.size(), 17), residual;
    for (std::size_t j = 0; j < Q.size(); ++j) {
        noise[j] *= 0.01;
        residual.push_back(noise[j] + 0.03 * std::sin(2 * Q[j]) * std::exp(-(Q[j] - 2) * (Q[j] - 2)));
    }
    const NoiseModel model = fitNoiseModel(Q, residual), truth = fitNoiseModel(Q, noise);
    EXPECT_EQ(noiseKind(model), "even in F") << describeNoise(model);
    for (double Qj : {0.5, 2.0, 6.0, 11.0})
        EXPECT_NEAR(noiseRms(model, Qj) / noiseRms(truth, Qj), 1, 0.05) << "Q " << Qj;
}

// Residuals that fall with Q are misfit at low Q, not noise: the power stops
// at 0, so that the lowest Q points get no noise larger than the data show.
TEST(NoiseModel, NeverLetsTheNoiseFallWithQ) {
    std::vector<double> Q;
    for (double q = 0.03; q <= 12; q += 0.03) Q.push_back(q);
    std::vector<double> residual = gaussian(Q.size(), 23);
    double squares = 0;
    for (std::size_t j = 0; j < Q.size(); ++j) {
        residual[j] *= 0.01 * std::pow(Q[j], -0.6);
        squares += residual[j] * residual[j];
    }
    const NoiseModel model = fitNoiseModel(Q, residual);
    EXPECT_NEAR(model.power, 0, 1e-6);
    EXPECT_EQ(noiseKind(model), "even in F");
    EXPECT_LT(noiseRms(model, Q.front()), 2 * std::sqrt(squares / static_cast<double>(Q.size())));
}

TEST(NoiseModel, HoldsAtTheEdges) {
    // Residuals all zero: no noise, and nothing divided by zero.
    NoiseModel zero = fitNoiseModel({0.5, 1, 1.5}, {0, 0, 0});
    EXPECT_EQ(noiseKind(zero), "none");
    EXPECT_EQ(resampledNoise(zero, 1, 1), std::vector<double>(3, 0.0));

    // A point at Q = 0 takes the RMS of the smallest positive Q.
    NoiseModel withZero = fitNoiseModel({0, 0.5, 1, 1.5, 2}, {0.01, -0.02, 0.03, -0.04, 0.05});
    EXPECT_GT(withZero.power, 0.5);
    EXPECT_DOUBLE_EQ(withZero.rms[0], withZero.rms[1]);
    for (double r : withZero.rms) EXPECT_TRUE(std::isfinite(r) && r > 0) << r;

    // One point, or one Q: the spread along Q cannot show, and the power is 0.
    for (const NoiseModel& flat : {fitNoiseModel({1}, {0.3}), fitNoiseModel({0, 0}, {0.1, -0.1})}) {
        EXPECT_EQ(flat.power, 0);
        EXPECT_FALSE(std::isfinite(flat.powerError));
        EXPECT_EQ(describeNoise(flat).find("+-"), std::string::npos) << describeNoise(flat);
    }
    EXPECT_NEAR(fitNoiseModel({1}, {0.3}).scale, 0.3, 1e-12);
    EXPECT_TRUE(resampledNoise(fitNoiseModel({}, {}), 1, 1).empty());
}

TEST(ResidualStructure, FlagsNeighboursMoreOrLessAlikeThanNoiseMakesThem) {
    const std::vector<double> Q = exampleQ();
    const std::vector<double> white = gaussian(Q.size(), 21);
    struct Case {
        const char* name;
        std::vector<double> residual;
        bool structured;
    };
    std::vector<double> misfit = white, correlated(Q.size()), overfitted(Q.size());
    for (std::size_t j = 0; j < Q.size(); ++j) {
        misfit[j] += 0.8 * std::sin(3.9 * Q[j]);  // the first shell's oscillation, left unfitted
        correlated[j] = white[j] + (j ? white[j - 1] : 0);
        // Noise less its local mean, as a fit that follows the noise leaves it.
        overfitted[j] = white[j] - 0.5 * ((j ? white[j - 1] : 0) + (j + 1 < Q.size() ? white[j + 1] : 0));
    }
    for (const Case& c : {Case{"independent noise", white, false}, Case{"misfit", misfit, true},
                          Case{"correlated noise", correlated, true}, Case{"noise taken up", overfitted, true},
                          Case{"too few points", {1, 2, 3, 4, 5, 6, 7, 8}, false}}) {
        const ResidualStructure s = residualStructure(c.residual);
        EXPECT_EQ(s.structured, c.structured) << c.name << ": lag-1 " << s.lag1 << ", limit " << s.limit;
        EXPECT_EQ(structureWarning(s).empty(), !c.structured) << c.name;
    }
    const ResidualStructure s = residualStructure(misfit);
    EXPECT_NEAR(s.limit, 3 / std::sqrt(291.0), 1e-12);
    EXPECT_NE(structureWarning(s).find("structured along Q"), std::string::npos) << structureWarning(s);
    EXPECT_NE(structureWarning(residualStructure(overfitted)).find("taken up part of the noise"), std::string::npos);
}

}  // namespace
}  // namespace scan
