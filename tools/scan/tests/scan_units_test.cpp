// The scan's arithmetic and files, each against an independent evaluation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "folds.h"
#include "run_score.h"
#include "scan_ini.h"
#include "scan_plan.h"
#include "scan_table.h"
#include "text_files.h"

namespace scan {
namespace {

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() / ("vexo-scan-unit-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

using FoldFiles = TempDir;

TEST_F(FoldFiles, AreTheEvenAndOddPairsInTheDataFilesOwnSpelling) {
    // Odd number of pairs, mixed spellings and layout: the folds keep each token as written.
    writeTextFile(dir / "data.iff", "0.5 1.0\n0.60   -2e-1\n0.7 3\t0.80 4.000\n0.9\n5\n");
    std::vector<DataPoint> data = readData(dir / "data.iff");
    ASSERT_EQ(data.size(), 5u);
    writeData(dir / "even.iff", trainingPoints(data, evenFold));
    writeData(dir / "odd.iff", trainingPoints(data, oddFold));
    EXPECT_EQ(readTextFile(dir / "even.iff"), "0.5 1.0\n0.7 3\n0.9 5\n");
    EXPECT_EQ(readTextFile(dir / "odd.iff"), "0.60 -2e-1\n0.80 4.000\n");
    EXPECT_EQ(heldOutPoints(data, evenFold).size(), 2u);
    EXPECT_DOUBLE_EQ(heldOutPoints(data, oddFold)[2].F, 5);
}

TEST_F(FoldFiles, RefusesDataThatCannotMakeTwoFolds) {
    for (const char* text :
         {"0.5 1\n0.6 2\n0.7 3\n", "0.5 1\n0.6 2\n0.7 3\n0.8\n", "Q F\n0.5 1\n0.6 2\n0.7 3\n0.8 4\n"}) {
        writeTextFile(dir / "bad.iff", text);
        EXPECT_THROW(readData(dir / "bad.iff"), std::runtime_error) << text;
    }
}

TEST(HeldOutPrediction, MatchesTheSineSumEvaluatedInLongDouble) {
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> value(-2, 2);
    for (int nG : {2, 3, 50, 401}) {
        std::vector<double> G(nG + 1);
        for (double& g : G) g = value(engine);
        double dR = 0.05;
        for (double Q : {0.4, 1.234, 7.5, 12.0}) {
            long double sum = 0;
            for (int j = 1; j < nG; ++j)
                sum += G[j] * sinl(static_cast<long double>(Q) * j * static_cast<long double>(dR));
            long double expected = sum * dR;
            // The end points never enter the sum.
            EXPECT_NEAR(predictF(G, dR, Q), static_cast<double>(expected),
                        1e-12 * (1 + std::fabs(static_cast<double>(expected))))
                << "nG " << nG << " Q " << Q;
        }
    }
}

TEST(Noise, FollowsTheFivePointWindows) {
    std::vector<double> linear, square;
    for (int i = 0; i <= 10; ++i) {
        linear.push_back(3 * i - 1);
        square.push_back(i * i);
    }
    EXPECT_EQ(totalNoise(linear, 2), 0);
    EXPECT_EQ(totalNoise(square, 0), 7 * 288.0);  // windows centred at 2 .. 8
    EXPECT_EQ(totalNoise({1, 2, 3, 4}, 2), 0);    // no window
    // A = |16 - 0 - 60 + 24 - 3| = 23; the weights exp(0.5 |p2 - p0|) and exp(0.5 |p4 - p2|).
    EXPECT_DOUBLE_EQ(windowNoise(0, 1, 2, 1.5, 3, 0.5), 529 / (std::exp(0.5) + std::exp(1.0)));
    // Beyond the exponential's range the weight is infinite and the term vanishes.
    EXPECT_EQ(windowNoise(0, 1, 1000, 1, 0, 1), 0);
}

TEST(Choice, IsTheMostRegularisedWeightWithinOneStandardErrorOfTheLowest) {
    auto row = [](double weight, double score, double error, bool scored = true) {
        WeightRow r{std::to_string(weight), weight, {}};
        r.scored = scored;
        r.score = score;
        r.standardError = error;
        return r;
    };
    struct Case {
        const char* name;
        std::vector<WeightRow> rows;
        bool preferSmallest;
        int lowest, chosen;
    };
    std::vector<Case> cases = {
        {"smallest within", {row(1, 5, 1), row(3, 2.4, 0.1), row(10, 2, 0.5), row(30, 3, 0.1)}, true, 2, 1},
        {"bound inclusive", {row(1, 2.5, 0), row(3, 2, 0.5)}, true, 1, 0},
        {"only the lowest", {row(1, 9, 0.1), row(3, 2, 0.01), row(10, 8, 0.1)}, true, 1, 1},
        {"largest for miu", {row(0.1, 2.1, 0.2), row(1, 2, 0.2), row(10, 2.15, 0.2), row(100, 4, 0.2)}, false, 1, 2},
        {"unscored skipped", {row(1, 0, 0, false), row(3, 2, 0.5), row(10, 2.2, 0.5)}, true, 1, 1},
        {"nothing scored", {row(1, 0, 0, false)}, true, -1, -1},
    };
    for (const Case& c : cases) {
        Choice choice = chooseWeight(c.rows, c.preferSmallest);
        EXPECT_EQ(choice.lowest, c.lowest) << c.name;
        EXPECT_EQ(choice.chosen, c.chosen) << c.name;
    }
}

TEST(Score, PoolsBothFoldsWithItsStandardError) {
    WeightRow row{"10", 10, {}};
    row.runs[evenFold].scored = row.runs[oddFold].scored = true;
    row.runs[evenFold].heldOutError = {1, 3};  // the odd points
    row.runs[oddFold].heldOutError = {2, 4, 5};
    scoreRow(row);
    ASSERT_TRUE(row.scored);
    EXPECT_DOUBLE_EQ(row.score, 3);
    EXPECT_DOUBLE_EQ(row.standardError, std::sqrt(10.0 / 4 / 5));
    row.runs[oddFold].scored = false;
    scoreRow(row);
    EXPECT_FALSE(row.scored);
}

using IniFiles = TempDir;

TEST_F(IniFiles, AreRewrittenInTheSampleLayoutWithOnlyTheScansValuesChanged) {
    writeTextFile(dir / "in.ini",
                  "Name_of_input_file model.iff Name_of_temp_GR_file model.gr dR 0.05 Rmax 20\n"
                  "lambda 10 miu 1 gamma 1 delta 1 kappa 1000 NMCS 0x10 dG_start 0.05 powR 0\n"
                  "powS 2 Key_to_use_constrain 1 Rdown 2.5 ro0 0.0213 trailing words\n");
    ScanPlan plan;
    plan.ini = readIni(dir / "in.ini");
    plan.weight = iniLambda;
    writeIni(dir / "out.ini", iniWithWeight(plan, weightText(10 * 0.3), "data.iff", "run.gr"));
    EXPECT_EQ(readTextFile(dir / "out.ini"),
              "Name_of_input_file    data.iff\n\nName_of_temp_GR_file    run.gr\n\ndR        0.05\nRmax      20\n\n"
              "lambda    3\nmiu       1\ngamma     1\ndelta     1\n\nkappa     1000\n\nNMCS      0x10\n\n"
              "dG_start  0.05\npowR      0\n\npowS      2\n\nKey_to_use_constrain    1\n\nRdown     2.5\n"
              "ro0       0.0213");
    RunGrid grid = runGrid(plan);
    EXPECT_EQ(grid.nG, 400);
    EXPECT_EQ(grid.powS, 2);

    writeTextFile(dir / "short.ini", "Name_of_input_file model.iff dR 0.05");
    EXPECT_THROW(readIni(dir / "short.ini"), std::runtime_error);
}

}  // namespace
}  // namespace scan
