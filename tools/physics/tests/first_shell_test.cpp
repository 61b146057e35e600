#include "first_shell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr double pi = 3.141592654;

struct Shell {
    double A, r1, phi, s;
    double at(double Q) const { return A * std::sin(Q * r1 + phi) * std::exp(-0.5 * s * s * Q * Q); }
};

// Uniform noise in [-amplitude, amplitude] from a fixed LCG: the same draws everywhere.
struct Noise {
    std::uint64_t state = 12345;
    double next(double amplitude) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return amplitude * (2.0 * static_cast<double>(state >> 11) / 9007199254740992.0 - 1.0);
    }
};

struct Data {
    std::vector<double> Q, F;
};

// A first shell, a broader second one that has died out at high Q, and noise.
Data liquid(const Shell& first, double Qmax, double noise, double dQ = 0.05) {
    const Shell second{1.5, 2 * first.r1, 0.4, 5 * first.s};
    Data d;
    Noise draws;
    for (double Q = 0.5; Q <= Qmax + 1e-9; Q += dQ) {
        d.Q.push_back(Q);
        d.F.push_back(first.at(Q) + second.at(Q) + draws.next(noise));
    }
    return d;
}

TEST(FirstShellFit, RecoversTheShellOfNoisyData) {
    struct Case {
        Shell shell;
        double Qmax, noise;
    };
    for (const Case& c : {Case{{2.0, 2.6, 0.3, 0.07}, 12, 0.02}, Case{{1.2, 3.7, -1.2, 0.11}, 16, 0.01},
                          Case{{3.0, 2.9, 2.0, 0.05}, 12, 0.1}}) {
        Data d = liquid(c.shell, c.Qmax, c.noise);
        physics::FirstShellFit fit = physics::fitFirstShell(d.Q, d.F, 20);
        SCOPED_TRACE(physics::describeFit(fit));
        ASSERT_TRUE(fit.fitted);
        EXPECT_NEAR(fit.r1, c.shell.r1, 0.02);
        EXPECT_NEAR(fit.s, c.shell.s, 0.01);
        EXPECT_NEAR(fit.A, c.shell.A, 0.15 * c.shell.A);
        EXPECT_NEAR(fit.Qmax, c.Qmax, 1e-6);
        EXPECT_LT(fit.residualRms, c.noise);  // uniform noise: RMS amplitude / sqrt 3
        EXPECT_NE(physics::describeFit(fit).find("r1 "), std::string::npos);
    }
}

TEST(FirstShellFit, RefusesDataNotOfTheForm) {
    struct Case {
        const char* what;
        Data data;
        double Rmax;
        const char* reason;
    };
    Data growing, ramp, noise, shifted, few;
    Noise draws;
    for (double Q = 0.5; Q <= 12; Q += 0.05) {
        growing.Q.push_back(Q);
        growing.F.push_back(0.1 * std::sin(2.8 * Q) * std::exp(0.02 * Q * Q) + draws.next(0.01));
        ramp.Q.push_back(Q);
        ramp.F.push_back(0.3 * Q + 0.05 * Q * Q);
        noise.Q.push_back(Q);
        noise.F.push_back(draws.next(0.1));
    }
    shifted = liquid({2, 12, 0, 0.06}, 12, 0.01);
    for (double Q = 0.5; Q <= 1.2; Q += 0.05) {
        few.Q.push_back(Q);
        few.F.push_back(std::sin(3 * Q));
    }
    for (const Case& c :
         {Case{"growing envelope", growing, 20, "does not decay"}, Case{"a smooth ramp", ramp, 20, "explains"},
          Case{"noise alone", noise, 20, "explains"}, Case{"a shell beyond Rmax", shifted, 10, "outside the R range"},
          Case{"too few points", few, 20, "too few"}}) {
        physics::FirstShellFit fit = physics::fitFirstShell(c.data.Q, c.data.F, c.Rmax);
        EXPECT_FALSE(fit.fitted) << c.what;
        EXPECT_NE(fit.refusal.find(c.reason), std::string::npos) << c.what << ": " << fit.refusal;
        EXPECT_EQ(physics::describeFit(fit), fit.refusal);
    }
}

TEST(FirstShellFit, RefusesAResidualOfAnotherShape) {
    // A slow wave beside the shell: the form follows most of the data, but what
    // it leaves runs in long waves of one sign.
    Data d;
    const Shell first{2.0, 2.8, 0.2, 0.06};
    Noise draws;
    for (double Q = 0.5; Q <= 12; Q += 0.05) {
        d.Q.push_back(Q);
        d.F.push_back(first.at(Q) + 0.4 * std::cos(0.9 * Q) + draws.next(0.002));
    }
    physics::FirstShellFit fit = physics::fitFirstShell(d.Q, d.F, 20);
    EXPECT_FALSE(fit.fitted);
    EXPECT_NE(fit.refusal.find("not noise-like"), std::string::npos) << fit.refusal;
}

// What the estimate adds to the transform of the data up to Qmax is what the
// data beyond Qmax would have added.
TEST(TruncationEstimate, AddsWhatTheDataBeyondQmaxWould) {
    const Shell shell{2.0, 2.7, 0.5, 0.08};
    const double dQ = 0.01;
    auto transform = [&](double Qfrom, double Qto, double R) {
        double sum = 0;
        for (double Q = Qfrom + dQ / 2; Q < Qto; Q += dQ) sum += shell.at(Q) * std::sin(Q * R);
        return (2 / pi) * dQ * sum;
    };
    Data d;
    for (double Q = 0.5; Q <= 12 + 1e-9; Q += 0.05) {
        d.Q.push_back(Q);
        d.F.push_back(shell.at(Q));
    }
    physics::FirstShellFit fit = physics::fitFirstShell(d.Q, d.F, 20);
    ASSERT_TRUE(fit.fitted) << fit.refusal;
    std::vector<double> R;
    for (double r = 0.1; r <= 8; r += 0.1) R.push_back(r);
    std::vector<double> added = physics::truncationEstimate(fit, R);
    double largest = 0;
    for (std::size_t i = 0; i < R.size(); ++i) {
        const double missing = transform(12, 60, R[i]);
        largest = std::max(largest, std::fabs(missing));
        EXPECT_NEAR(added[i], missing, 0.005) << "R " << R[i];
    }
    EXPECT_GT(largest, 0.1);  // the test means something: truncation matters here

    // The band is the estimate's RMS over a period: not pinched where the
    // estimate crosses zero near the shell, and far smaller away from it.
    std::vector<double> band = physics::truncationBand(fit, R);
    double far = 0;
    for (std::size_t i = 0; i < R.size(); ++i)
        if (R[i] > 6) far = std::max(far, band[i]);
    for (std::size_t i = 0; i < R.size(); ++i)
        if (std::fabs(R[i] - shell.r1) < 0.3) {
            EXPECT_GT(band[i], 5 * far) << "R " << R[i];
        }
}

TEST(TruncationEstimate, IsZeroWithoutAFit) {
    physics::FirstShellFit none;
    EXPECT_EQ(physics::truncationBand(none, {1, 2, 3}), (std::vector<double>{0, 0, 0}));
}

}  // namespace
