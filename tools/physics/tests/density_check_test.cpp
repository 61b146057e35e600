/*
 * Tests the density check on model liquids whose density is known: it must read that density from
 * F(Q), stay silent when ro0 agrees, warn when the data's scale or ro0 is off, and give a reason
 * when nothing can be read. The measured helper samples the model's F, and its scale argument
 * imitates badly normalised data.
 */
#include "density_check.h"

#include <gtest/gtest.h>

#include "model_liquid.h"

namespace {

struct Data {
    std::vector<double> Q, F;
};

Data measured(const ModelLiquid& liquid, double Qmax, double scale = 1) {
    Data d;
    d.Q = QGrid{0.3, Qmax, 0.05}.Q();
    for (double Q : d.Q) d.F.push_back(scale * liquid.F(Q));
    return d;
}

TEST(DensityCheck, ReadsTheDensityOfAModelLiquid) {
    for (const ModelLiquid& liquid : {ModelLiquid{2.8, 0.0213}, ModelLiquid{3.4, 0.0334, 2.0, 0.5}}) {
        for (double Qmax : {12.0, 20.0}) {
            Data d = measured(liquid, Qmax);
            physics::DensityCheck check = physics::checkDensity(d.Q, d.F, liquid.ro0);
            ASSERT_TRUE(check.measured) << check.reason;
            // Within a tenth of the true density: 0.0213 may be read as about 0.0192 to 0.0234.
            EXPECT_NEAR(check.density, liquid.ro0, 0.1 * liquid.ro0) << "sigma " << liquid.sigma << " Qmax " << Qmax;
            EXPECT_FALSE(check.suspicious);
            EXPECT_LT(check.Rto, liquid.sigma);
            EXPECT_EQ(physics::densityWarning(check, liquid.ro0), "");
        }
    }
}

TEST(DensityCheck, FindsDataOffByAFactorAndNamesTheCure) {
    const ModelLiquid liquid{2.8, 0.0213};
    for (double scale : {0.4, 2.0}) {
        Data d = measured(liquid, 14, scale);
        physics::DensityCheck check = physics::checkDensity(d.Q, d.F, liquid.ro0);
        ASSERT_TRUE(check.measured) << check.reason;
        EXPECT_TRUE(check.suspicious);
        // The check returns the factor that undoes the error: data scaled by 0.4 need 2.5, within
        // 0.25, and data scaled by 2 need 0.5, within 0.05.
        EXPECT_NEAR(check.scale, 1 / scale, 0.1 / scale);
        std::string warning = physics::densityWarning(check, liquid.ro0);
        EXPECT_NE(warning.find("scaled by"), std::string::npos) << warning;
    }
    // A wrong ro0 is the other reading of the same warning.
    Data d = measured(liquid, 14);
    // The data are unscaled here; the ro0 passed is nearly twice the liquid's 0.0213.
    EXPECT_TRUE(physics::checkDensity(d.Q, d.F, 0.04).suspicious);
}

TEST(DensityCheck, SaysWhyNoDensityCouldBeRead) {
    // Two points of zero F hold no density; the warning must then be empty, the explanation being
    // in reason.
    Data none{{1, 2}, {0, 0}};
    physics::DensityCheck check = physics::checkDensity(none.Q, none.F, 0.02);
    EXPECT_FALSE(check.measured);
    EXPECT_FALSE(check.reason.empty());
    EXPECT_EQ(physics::densityWarning(check, 0.02), "");
}

}  // namespace
