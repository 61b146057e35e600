// The replicas' resampled data and the spread of their G(R), on small fixtures.
#include "replicas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "high_q_extension.h"
#include "text_files.h"

namespace scan {
namespace {

// Follows a replica from noise to table: residuals are centred and drawn again, added to the final
// fit on the data's own Q, carried beyond Qmax where the data are, and the replicas' G(R) reduced
// to a spread at each R that is set beside the final run's G. Most tests pass small vectors whose
// results can be worked out by hand. The SigmaFile tests go through files in a directory made
// afresh for each test.
TEST(ResampledResiduals, AreCentredDrawsFromTheResidualsThatASeedRepeats) {
    const std::vector<double> residuals = {1, 2, 3, 10};  // mean 4
    const std::vector<double> centred = {-3, -2, -1, 6};
    std::vector<double> drawn = resampledResiduals(residuals, 7, 1);
    ASSERT_EQ(drawn.size(), residuals.size());
    // The exact comparison holds because the mean, 16 / 4 = 4, and the four differences from it
    // have no rounding in binary.
    for (double r : drawn) EXPECT_NE(std::find(centred.begin(), centred.end(), r), centred.end()) << r;
    EXPECT_EQ(resampledResiduals(residuals, 7, 1), drawn);

    // Another replica or another seed draws otherwise (over enough points to tell).
    std::vector<double> many(200);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i);
    std::vector<double> first = resampledResiduals(many, 7, 1);
    EXPECT_NE(resampledResiduals(many, 7, 2), first);
    EXPECT_NE(resampledResiduals(many, 8, 1), first);
    // This seed differs from 7 only above its low 32 bits, so a generator seeded with a seed cut
    // to 32 bits would repeat the first draw and fail here.
    EXPECT_NE(resampledResiduals(many, 7 + (1ull << 32), 1), first);
    EXPECT_TRUE(resampledResiduals({}, 7, 1).empty());
}

TEST(ResampledResiduals, DrawEveryResidualAlikeWithReplacement) {
    // Over many replicas each of five residuals is drawn a fifth of the time,
    // the first and the last included, and a replica repeats some.
    const std::vector<double> residuals = {0, 1, 2, 3, 4};
    std::map<double, int> counts;
    int replicasWithRepeats = 0;
    constexpr unsigned replicas = 20000;
    for (unsigned k = 1; k <= replicas; ++k) {
        std::vector<double> drawn = resampledResiduals(residuals, 1, k);
        // The residuals' mean is 2, so adding it back turns the centred draws -2 .. 2 into the
        // keys 0 .. 4, exact enough to count in a map of doubles.
        for (double r : drawn) ++counts[r + 2];
        std::sort(drawn.begin(), drawn.end());
        replicasWithRepeats += std::adjacent_find(drawn.begin(), drawn.end()) != drawn.end();
    }
    ASSERT_EQ(counts.size(), residuals.size());
    // With 100000 draws the standard error of a share of 0.2 is about 0.0013, so 0.005 leaves
    // nearly four of them while still showing a neglected end residual.
    for (const auto& [value, count] : counts) EXPECT_NEAR(count / (5.0 * replicas), 0.2, 0.005) << value;
    // 1 - 5!/5^5 of the replicas hold a residual twice or more.
    EXPECT_NEAR(replicasWithRepeats / static_cast<double>(replicas), 1 - 120.0 / 3125, 0.01);
}

TEST(ReplicaData, IsTheFitPlusTheNoiseOnTheDatasOwnQ) {
    const std::vector<DataPoint> data = {{0.4, 9, "0.40 9"}, {0.44, 9, "0.440 9"}, {0.48, 9, "4.8e-1 9"}};
    FinalFit fit{{0.4, 0.44, 0.48}, {1, -2, 0.125}, {0, 0, 0}};
    // The sums are 1 + 0.5 = 1.5, -2 + 0.25 = -1.75 and 0.125 - 0.000001 = 0.124999. The data's F
    // of 9 must not show in them, and each Q keeps its spelling, trailing zero and exponent
    // included.
    std::vector<DataPoint> replica = replicaData(data, fit, {0.5, 0.25, -1e-6});
    ASSERT_EQ(replica.size(), 3u);
    EXPECT_EQ(replica[0].text, "0.40 1.5");
    EXPECT_EQ(replica[1].text, "0.440 -1.75");
    EXPECT_EQ(replica[2].text, "4.8e-1 0.124999");
    EXPECT_DOUBLE_EQ(replica[1].F, -1.75);

    struct Mismatch {
        const char* name;
        FinalFit fit;
        std::vector<double> noise;
    };
    for (const Mismatch& m :
         {Mismatch{"a point short", {{0.4, 0.44}, {1, 2}, {0, 0}}, {0, 0}}, Mismatch{"noise short", fit, {0, 0}},
          Mismatch{"Q off the grid", {{0.4, 0.45, 0.48}, {1, 2, 3}, {0, 0, 0}}, {0, 0, 0}}})
        EXPECT_THROW(replicaData(data, m.fit, m.noise), std::runtime_error) << m.name;
}

// Replicas of data that the first shell's form extends beyond Qmax: the form's points are fitted again to
// each replica's own measured points, and taken from the data where that fit is refused.
TEST(ReplicaData, OfExtendedDataIsExtendedFromItsOwnMeasuredPoints) {
    auto shell = [](double Q) { return 2.0 * std::sin(2.9 * Q + 0.3) * std::exp(-0.5 * 0.0064 * Q * Q); };
    std::vector<double> Q, F;
    for (int j = 0; j < 291; ++j) {
        // The grid runs from 0.4 to 0.4 + 0.04 * 290 = 12, so the factor 1.5 below extends it to Q
        // 18.
        Q.push_back(0.4 + 0.04 * j);
        F.push_back(shell(Q.back()) + 0.01 * std::sin(37.1 * j));
    }
    const physics::HighQExtension extension = physics::extendToHighQ(Q, F, 20, 1.5 * Q.back());
    ASSERT_TRUE(extension.fit.fitted) << extension.fit.refusal;
    std::vector<DataPoint> data, measured, refused;
    for (std::size_t j = 0; j < Q.size(); ++j) {
        data.push_back({Q[j], F[j], ""});
        measured.push_back({Q[j], F[j] + 0.01 * std::cos(11.3 * static_cast<double>(j)), ""});
        // An F of 0 everywhere holds no shell to fit, which brings about the refusal tested at the
        // end.
        refused.push_back({Q[j], 0, ""});
    }
    // The x in the text is no number that a new fit could write, so finding it later proves that
    // the point was copied from the data.
    for (std::size_t k = 0; k < extension.Q.size(); ++k)
        data.push_back({extension.Q[k], extension.F[k], std::to_string(extension.Q[k]) + " x"});

    extendLikeTheData(measured, data, 20);
    ASSERT_EQ(measured.size(), data.size());
    double largest = 0;
    int changed = 0;
    for (std::size_t j = Q.size(); j < data.size(); ++j) {
        EXPECT_EQ(measured[j].Q, data[j].Q);
        // Counts the form's points that differ from the data's. All must, since a copy of the
        // data's form would leave them equal.
        changed += measured[j].F != data[j].F;
        largest = std::max(largest, std::fabs(measured[j].F - data[j].F));
    }
    EXPECT_EQ(changed, static_cast<int>(extension.Q.size()));
    EXPECT_LT(largest, 0.05);  // the same shell, fitted to other noise

    extendLikeTheData(refused, data, 20);
    ASSERT_EQ(refused.size(), data.size());
    for (std::size_t j = Q.size(); j < data.size(); ++j) EXPECT_EQ(refused[j].text, data[j].text);
}

TEST(PointwiseSigma, IsTheSampleStandardDeviationAtEachR) {
    struct Case {
        const char* name;
        std::vector<std::vector<double>> replicas;
        std::vector<double> sigma;
        double tolerance;
    };
    // The divisor is the number of replicas less one: 0 and 2 give sqrt(2 / 1), where dividing by
    // two would give 1, and -1, -3, -5 give sqrt(8 / 2) = 2.
    const std::vector<Case> cases = {
        {"two replicas", {{0, 5}, {2, 5}}, {std::sqrt(2.0), 0}, 1e-15},
        {"three replicas", {{1, -1}, {2, -3}, {3, -5}}, {1, 2}, 1e-15},
        // Where G is large beside its spread, as at a peak.
        {"large offset", {{1e8 + 0.001}, {1e8 + 0.002}, {1e8 + 0.003}}, {0.001}, 1e-8},
    };
    for (const Case& c : cases) {
        std::vector<double> sigma = pointwiseSigma(c.replicas);
        ASSERT_EQ(sigma.size(), c.sigma.size()) << c.name;
        for (std::size_t i = 0; i < sigma.size(); ++i) EXPECT_NEAR(sigma[i], c.sigma[i], c.tolerance) << c.name;
    }
    // A single replica would leave a divisor of 0, and replicas of unequal length have no common R
    // grid; both are refused.
    EXPECT_THROW(pointwiseSigma({{1, 2}}), std::invalid_argument);
    EXPECT_THROW(pointwiseSigma({{1, 2}, {1}}), std::invalid_argument);
}

class SigmaFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's directories.
        dir =
            std::filesystem::temp_directory_path() / ("vexo-sigma-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(SigmaFile, HoldsRAndGOfTheFinalRunBesideTheSpread) {
    writeTextFile(dir / "final.gr",
                  "0     0     0      0\n0.05     -0.0133832     0.1      0.5\n0.1     1.25     0     1\n");
    GrColumns final = readGrColumns(dir / "final.gr");
    const std::vector<double> sigma = {0, 3.5e-3, 1.0 / 3};
    // The total adds the two parts in quadrature: sqrt(0.333333^2 + 0.25^2) = 0.416667 in the last
    // row, and just the other part where one is 0. The third and fourth columns of final.gr are
    // not carried over.
    EXPECT_EQ(sigmaTable(final, sigma, totalBand(sigma, {0.5, 0, 0.25})),
              "0     0     0     0.5\n0.05     -0.0133832     0.0035     0.0035\n0.1     1.25     0.333333     "
              "0.416667\n");
    EXPECT_THROW(sigmaTable(final, {0, 1}, {0, 1}), std::runtime_error);
    EXPECT_THROW(sigmaTable(final, sigma, {0, 1}), std::runtime_error);
    EXPECT_THROW(totalBand(sigma, {0, 1}), std::invalid_argument);
}

TEST_F(SigmaFile, RefusesAGOrFitItCannotUse) {
    struct Case {
        const char* name;
        const char* text;
        bool asFit;
    };
    // In all cases but the last a good row comes before the bad one, so a reader that stopped
    // quietly at the bad row and kept the rest would fail.
    for (const Case& c : {Case{"row without G", "0 0\n0.05\n", false}, Case{"G not finite", "0 0\n0.05 nan\n", false},
                          Case{"text", "0 0\n0.05 x\n", false}, Case{"fit without residual", "0.4 1 0\n0.44 2\n", true},
                          Case{"fit not finite", "0.4 inf 0\n", true}}) {
        writeTextFile(dir / "file", c.text);
        if (c.asFit)
            EXPECT_THROW(readFinalFit(dir / "file"), std::runtime_error) << c.name;
        else
            EXPECT_THROW(readGrColumns(dir / "file"), std::runtime_error) << c.name;
    }
}

}  // namespace
}  // namespace scan
