/*
 * Tests the extension against a shell with known parameters, the point count of its grid, the
 * refusal of data without a shell, and the companion file's way to disk and back. The shell helper
 * makes the data for the first of these; the others build their own input.
 */
#include "high_q_extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

// A first shell alone, noise-free but for a small ripple so the residual is not zero.
struct Data {
    std::vector<double> Q, F;
};

Data shell(double A, double r1, double phi, double s, double Qmax, double dQ) {
    Data d;
    for (int k = 0;; ++k) {
        const double Q = 0.5 + k * dQ;
        // The small allowance keeps the point at Qmax when rounding puts it just above.
        if (Q > Qmax + 1e-9) break;
        d.Q.push_back(Q);
        d.F.push_back(A * std::sin(Q * r1 + phi) * std::exp(-0.5 * s * s * Q * Q) + 0.002 * std::sin(37.0 * k));
    }
    return d;
}

TEST(HighQExtension, AddsTheFormOnTheDataGridUpToTheFactor) {
    const Data d = shell(2.0, 2.6, 0.3, 0.07, 12, 0.05);
    const physics::HighQExtension e = physics::extendToHighQ(d.Q, d.F, 20, 1.5 * d.Q.back());
    ASSERT_TRUE(e.fit.fitted) << e.fit.refusal;
    // 12 to 18 in steps of 0.05: 120 points, the last at 18.
    ASSERT_EQ(e.Q.size(), 120u);
    EXPECT_NEAR(e.Q.front(), 12.05, 1e-9);
    EXPECT_NEAR(e.Q.back(), 18.0, 1e-9);
    for (std::size_t k = 0; k < e.Q.size(); ++k) {
        EXPECT_NEAR(e.Q[k], 12 + 0.05 * static_cast<double>(k + 1), 1e-9);
        EXPECT_DOUBLE_EQ(e.F[k], physics::firstShellF(e.fit, e.Q[k]));
        // The shell without the ripple, so the tolerance below covers what the ripple does to the
        // fitted parameters.
        const double truth = 2.0 * std::sin(e.Q[k] * 2.6 + 0.3) * std::exp(-0.5 * 0.07 * 0.07 * e.Q[k] * e.Q[k]);
        EXPECT_NEAR(e.F[k], truth, 0.02);
    }
}

TEST(HighQExtension, GridCountSurvivesRoundedQ) {
    // Q written to few digits: the step from the ends is not exact, the count still is.
    std::vector<double> Q;
    // Rounded to four decimals, the last Q is 6.9667 and the mean step 0.0333335. Step 209 then
    // lands about 1.5e-6 past twice the last Q, and only the half step of slack in gridBeyond
    // keeps it.
    for (int k = 0; k <= 200; ++k) Q.push_back(std::round((0.3 + 0.0333333 * k) * 1e4) / 1e4);
    const std::vector<double> grid = physics::gridBeyond(Q, 2 * Q.back());
    const double dQ = (Q.back() - Q.front()) / 200;
    EXPECT_EQ(grid.size(), static_cast<std::size_t>(std::lround(Q.back() / dQ)));
    // The first candidate lies a whole step past the end, beyond the half step allowed, so nothing
    // is added.
    EXPECT_TRUE(physics::gridBeyond(Q, Q.back()).empty());
}

TEST(HighQExtension, RefusedFitAddsNothing) {
    Data d;
    for (int k = 0; k < 200; ++k) {
        d.Q.push_back(0.5 + 0.05 * k);
        // The phase grows with the square of k, so no single r1 can follow it.
        d.F.push_back(0.01 * std::sin(91.0 * k * k));  // noise, no shell
    }
    const physics::HighQExtension e = physics::extendToHighQ(d.Q, d.F, 20, 2 * d.Q.back());
    EXPECT_FALSE(e.fit.fitted);
    EXPECT_FALSE(e.fit.refusal.empty());
    EXPECT_TRUE(e.Q.empty());
}

TEST(HighQExtension, MeasuredPointsReadBack) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vexo-high-q-test";
    // Leftovers of an interrupted run would break the check below that no companion exists yet.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string data = (dir / "x.iff").string();
    // A missing companion is an ordinary case and gives an empty optional, not an exception.
    EXPECT_FALSE(physics::readMeasuredPoints(data));

    physics::FirstShellFit fit;
    fit.A = 2, fit.r1 = 2.6, fit.phi = 0.3, fit.s = 0.07;
    // The temporary stream closes at the end of this statement, so the text is on file before it
    // is read back.
    std::ofstream(physics::measuredPointsPath(data)) << physics::measuredPointsText({231, 1.5}, fit);
    const std::optional<physics::MeasuredPoints> read = physics::readMeasuredPoints(data);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->measured, 231u);
    EXPECT_DOUBLE_EQ(read->factor, 1.5);

    // In turn: no count at all, a count that is not a number, and a count below 1. Opening the
    // stream truncates the file, so each text is read alone.
    for (const char* bad : {"factor = 2\n", "measured_points = many\n", "measured_points = 0\n"}) {
        std::ofstream(physics::measuredPointsPath(data)) << bad;
        EXPECT_THROW(physics::readMeasuredPoints(data), std::runtime_error) << bad;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
