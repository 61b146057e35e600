// The data's Rdown on model liquids with a known closest approach: never above it, and not far below.
#include "rdown_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "model_liquid.h"

namespace {

struct Liquid {
    const char* name;
    ModelLiquid liquid;
    QGrid grid;
    double noise;  // standard deviation of F(Q), 1/A
};

class RdownRule : public testing::TestWithParam<Liquid> {};

TEST_P(RdownRule, LandsJustBelowTheClosestApproach) {
    const Liquid& c = GetParam();
    std::vector<double> Q = c.grid.Q();
    std::vector<double> F;
    std::mt19937 random(16);
    std::normal_distribution<double> noise(0, c.noise);
    for (double q : Q) F.push_back(c.liquid.F(q) + (c.noise > 0 ? noise(random) : 0));

    rdown::RdownChoice choice = rdown::rdownFromData(Q, F, 0.02, 20, c.liquid.ro0);
    double resolution = std::numbers::pi / Q.back();
    EXPECT_DOUBLE_EQ(choice.resolution, resolution);
    EXPECT_DOUBLE_EQ(choice.Rdown, choice.halfRiseR - resolution);
    EXPECT_NEAR(choice.peakR, c.liquid.sigma, resolution) << "the first peak is the contact peak";
    EXPECT_LT(choice.Rdown, c.liquid.sigma);
    EXPECT_GT(choice.Rdown, c.liquid.sigma - 2 * resolution);
    EXPECT_EQ(rdown::rdownNote(choice, "x").find("warning"), std::string::npos) << rdown::rdownNote(choice, "x");
}

INSTANTIATE_TEST_SUITE_P(
    ModelLiquids, RdownRule,
    testing::Values(Liquid{"argon_like_qmax_12", {3.2, 0.021}, {0.3, 12, 0.02}, 0},
                    Liquid{"argon_like_qmax_16", {3.2, 0.021}, {0.3, 16, 0.02}, 0},
                    Liquid{"dense_metal_qmax_12", {2.4, 0.06, 2.0, 0.6}, {0.5, 12, 0.025}, 0},
                    Liquid{"dilute_broad_first_shell", {3.6, 0.012, 0.8, 1.2, 4.0}, {0.2, 10, 0.02}, 0},
                    Liquid{"argon_like_noisy", {3.2, 0.021}, {0.3, 12, 0.02}, 0.02},
                    Liquid{"dense_metal_noisy_qmax_25", {2.4, 0.06, 2.0, 0.6}, {0.5, 25, 0.025}, 0.02}),
    [](const testing::TestParamInfo<Liquid>& info) { return std::string(info.param.name); });

// Real data often ripple at small R, where 1/R lifts them: a bump of G at 0.7 A takes g above 1 there. The rule
// keeps it as the first peak, and its note says that it may be a ripple, with the Rdown of the contact peak.
TEST(RdownRule, WarnsOfAFirstPeakFarLowerThanTheHighest) {
    const ModelLiquid liquid{3.2, 0.021};
    const double bumpR = 0.7, bumpWidth = 0.1, bumpHeight = 0.24;  // G(R) adds h exp(-(R - r)^2 / 2w^2)
    std::vector<double> Q = QGrid{0.3, 12, 0.02}.Q();
    std::vector<double> F;
    for (double q : Q) {
        const double bump = bumpHeight * bumpWidth * std::sqrt(2 * std::numbers::pi) *
                            std::exp(-q * q * bumpWidth * bumpWidth / 2) * std::sin(q * bumpR);
        F.push_back(liquid.F(q) + bump);
    }
    rdown::RdownChoice choice = rdown::rdownFromData(Q, F, 0.02, 20, liquid.ro0);
    EXPECT_NEAR(choice.peakR, bumpR, 0.05);
    EXPECT_NEAR(choice.highestPeakR, liquid.sigma, choice.resolution);
    ASSERT_TRUE(choice.RdownOfHighestPeak.has_value());
    EXPECT_LT(*choice.RdownOfHighestPeak, liquid.sigma);
    EXPECT_GT(*choice.RdownOfHighestPeak, liquid.sigma - 2 * choice.resolution);
    const std::string note = rdown::rdownNote(choice, "0.3");
    EXPECT_NE(note.find("--rdown auto: Rdown = 0.3 A"), std::string::npos) << note;
    EXPECT_NE(note.find("warning: that peak is far lower than the highest"), std::string::npos) << note;
    EXPECT_NE(note.find("the same rule on the highest peak gives Rdown = "), std::string::npos) << note;
}

TEST(RdownRule, RefusesDataWithNoPeak) {
    std::vector<double> Q = QGrid{0.5, 12, 0.05}.Q();
    std::vector<double> F(Q.size(), 0.0);  // g(R) = 1 everywhere: no rise, no peak above 1
    EXPECT_THROW(rdown::rdownFromData(Q, F, 0.05, 20, 0.02), rdown::RdownFailure);
}

}  // namespace
