// The scan's arithmetic and files, each against an independent evaluation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "first_shell.h"
#include "folds.h"
#include "run_lengths.h"
#include "run_score.h"
#include "scan_ini.h"
#include "scan_plan.h"
#include "scan_table.h"
#include "text_files.h"
#include "weight_choice.h"
#include "weight_row.h"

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
    writeData(dir / "even.iff", trainingPoints(data, Folding::evenOdd, 0));
    writeData(dir / "odd.iff", trainingPoints(data, Folding::evenOdd, 1));
    EXPECT_EQ(readTextFile(dir / "even.iff"), "0.5 1.0\n0.7 3\n0.9 5\n");
    EXPECT_EQ(readTextFile(dir / "odd.iff"), "0.60 -2e-1\n0.80 4.000\n");
    EXPECT_EQ(heldOutPoints(data, Folding::evenOdd, 0).size(), 2u);
    EXPECT_DOUBLE_EQ(heldOutPoints(data, Folding::evenOdd, 1)[2].F, 5);
}

TEST(TopBands, HoldOutTheTopTwelfthsOfThePointsAndTrainOnTheRest) {
    struct Case {
        std::size_t count;
        std::size_t bands[3];
    };
    // 291 points: 24, 48 and 72 (0.96, 1.92 and 2.9 per A on the 0.04 grid);
    // at the smallest data each band still holds a point and each fit two.
    for (const Case& c : {Case{291, {24, 48, 73}}, Case{391, {33, 65, 98}}, Case{13, {1, 2, 3}}}) {
        for (int fold = 0; fold < 3; ++fold) {
            std::vector<std::size_t> held = heldOutIndices(c.count, Folding::topBands, fold);
            ASSERT_EQ(held.size(), c.bands[fold]) << c.count << " band " << fold + 1;
            EXPECT_EQ(held.back(), c.count - 1);
            EXPECT_EQ(held.front(), c.count - c.bands[fold]);
        }
    }
    EXPECT_NO_THROW(checkFoldable(13, Folding::topBands));
    EXPECT_THROW(checkFoldable(12, Folding::topBands), std::runtime_error);
    EXPECT_NO_THROW(checkFoldable(4, Folding::evenOdd));
}

TEST_F(FoldFiles, RefusesDataThatCannotMakeTwoFolds) {
    for (const char* text :
         {"0.5 1\n0.6 2\n0.7 3\n", "0.5 1\n0.6 2\n0.7 3\n0.8\n", "Q F\n0.5 1\n0.6 2\n0.7 3\n0.8 4\n"}) {
        writeTextFile(dir / "bad.iff", text);
        EXPECT_THROW(readData(dir / "bad.iff"), std::runtime_error) << text;
    }
}

// A first shell measured from 0.5 to 12, then 60 points beyond it that no fit would give (F = 5), so that a
// fold taking them from the data instead of from its own fit shows.
std::vector<DataPoint> extendedShell() {
    std::vector<DataPoint> data;
    for (int k = 0; k < 231 + 60; ++k) {
        const double Q = 0.5 + 0.05 * k;
        const double F =
            k < 231 ? 2.0 * std::sin(2.6 * Q + 0.3) * std::exp(-0.5 * 0.07 * 0.07 * Q * Q) + 0.002 * std::sin(37.0 * k)
                    : 5;
        data.push_back({Q, F, std::to_string(Q) + " " + std::to_string(F)});
    }
    return data;
}

TEST(ExtendedFolds, HoldOutMeasuredPointsOnlyAndTrainTopBandsOnTheirOwnFit) {
    const std::vector<DataPoint> data = extendedShell();
    const std::size_t measured = 231;
    for (Folding folding : {Folding::evenOdd, Folding::topBands})
        for (int fold = 0; fold < foldCount(folding); ++fold) {
            SCOPED_TRACE(foldName(folding, fold));
            const std::vector<DataPoint> held = heldOutPoints(data, measured, folding, fold);
            const std::vector<std::size_t> indices = heldOutIndices(measured, folding, fold);
            ASSERT_EQ(held.size(), indices.size());
            for (std::size_t j = 0; j < held.size(); ++j) EXPECT_EQ(held[j].text, data[indices[j]].text);
            EXPECT_LE(held.back().Q, data[measured - 1].Q);

            const std::vector<DataPoint> training = trainingPoints(data, measured, 20, folding, fold);
            EXPECT_EQ(training.size(), trainingCount(data, measured, folding, fold));
            if (folding == Folding::evenOdd) {
                // Its parity of every point, the added ones included.
                EXPECT_EQ(training.size(), (data.size() + 1 - static_cast<std::size_t>(fold)) / 2);
                for (std::size_t j = 0; j < training.size(); ++j)
                    EXPECT_EQ(training[j].text, data[2 * j + static_cast<std::size_t>(fold)].text);
                continue;
            }
            // The measured points below the band, then its own fit's form on the grid up to the data's last Q.
            const std::size_t below = indices.front();
            std::vector<double> Q, F;
            for (std::size_t i = 0; i < below; ++i) {
                EXPECT_EQ(training[i].text, data[i].text);
                Q.push_back(data[i].Q);
                F.push_back(data[i].F);
            }
            const physics::FirstShellFit own = physics::fitFirstShell(Q, F, 20);
            ASSERT_TRUE(own.fitted) << own.refusal;
            EXPECT_NEAR(own.Qmax, data[below - 1].Q, 1e-12);
            ASSERT_EQ(training.size(), data.size());
            for (std::size_t i = below; i < data.size(); ++i) {
                EXPECT_NEAR(training[i].Q, data[i].Q, 1e-9) << i;
                EXPECT_NEAR(training[i].F, physics::firstShellF(own, training[i].Q), 1e-9) << i;
                EXPECT_LT(std::fabs(training[i].F), 2.5) << i;  // never the data's 5
            }
        }
    // Without added points the folds are the plain ones.
    const std::vector<DataPoint> plain(data.begin(), data.begin() + 231);
    for (int fold = 0; fold < 3; ++fold) {
        EXPECT_EQ(trainingPoints(plain, plain.size(), 20, Folding::topBands, fold).size(),
                  trainingPoints(plain, Folding::topBands, fold).size());
        EXPECT_EQ(trainingCount(plain, plain.size(), Folding::topBands, fold),
                  trainingPoints(plain, Folding::topBands, fold).size());
    }
}

TEST(ExtendedFolds, ScanExtensionAddsTheFormAndPassesTheFitsRefusal) {
    const std::vector<DataPoint> data = extendedShell();
    const std::vector<DataPoint> measured(data.begin(), data.begin() + 231);
    const ExtendedData extended = extendedData(measured, 20, 1.5);
    EXPECT_EQ(extended.measured, 231u);
    ASSERT_EQ(extended.data.size(), 231u + 120u);
    EXPECT_NEAR(extended.data.back().Q, 18, 1e-9);
    EXPECT_NE(extended.fit.find("r1 2.6"), std::string::npos) << extended.fit;
    std::vector<DataPoint> flat = measured;
    for (DataPoint& p : flat) p.F = 0.001 * std::sin(91.0 * p.Q * p.Q);
    EXPECT_THROW(extendedData(flat, 20, 1.5), std::runtime_error);
    // A band whose own fit is refused is refused, not trained on the data's added points.
    std::vector<DataPoint> noisy = data;
    for (std::size_t i = 0; i < 231; ++i) noisy[i].F = 0.001 * std::sin(91.0 * noisy[i].Q * noisy[i].Q);
    EXPECT_THROW(trainingPoints(noisy, 231, 20, Folding::topBands, 0), std::runtime_error);

    // The scan names that refusal before it runs anything, and --extend-high-q auto then keeps the
    // measured points alone.
    ScanPlan plan;
    plan.ini.values.assign(iniPairCount, "0");
    plan.ini.values[iniRmax] = "20";
    plan.folding = Folding::topBands;
    plan.data = data;
    plan.measured = 231;
    EXPECT_EQ(refusedFoldFit(plan), "");
    plan.data = noisy;
    plan.bandTraining.clear();
    const std::string refusal = refusedFoldFit(plan);
    EXPECT_NE(refusal.find("does not describe the training points of the fold band1"), std::string::npos) << refusal;
    keepMeasuredOnly(plan);
    EXPECT_EQ(plan.data.size(), 231u);
    EXPECT_EQ(measuredCount(plan), 231u);
    EXPECT_EQ(refusedFoldFit(plan), "");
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

// A row scored on the given held-out errors, one per data point.
WeightRow scoredRow(double weight, const std::vector<double>& errors, bool scored = true) {
    WeightRow row{std::to_string(weight), weight, {}};
    row.scored = scored;
    row.pointErrors = errors;
    row.score = meanAndError(errors).mean;
    return row;
}

std::vector<double> plus(const std::vector<double>& errors, const std::vector<double>& excess) {
    std::vector<double> sum = errors;
    for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += excess[k];
    return sum;
}

// Scores that swing widely from point to point, as held-out errors do: the
// standard error of a score alone (about 2.6 here) would hide every
// difference below.
const std::vector<double> swinging = {1, 10, 1, 10};

TEST(Choice, IsTheMostRegularisedWeightWhosePairedDifferenceToTheLowestIsWithinItsStandardError) {
    struct Case {
        const char* name;
        std::vector<WeightRow> rows;
        bool preferSmallest;
        int lowest, chosen;
    };
    std::vector<Case> cases = {
        {"a steady excess is told apart however widely the scores swing",
         {scoredRow(1, plus(swinging, {0.3, 0.3, 0.3, 0.3})), scoredRow(3, swinging)},
         true,
         1,
         1},
        {"an excess that swings more than its mean is not",
         {scoredRow(1, plus(swinging, {1, -0.6, 1, -0.6})), scoredRow(3, plus(swinging, {0.3, 0.3, 0.3, 0.3})),
          scoredRow(10, swinging), scoredRow(30, plus(swinging, {2, 2, 2, 2}))},
         true,
         2,
         0},
        {"a difference of exactly one standard error is within",
         {scoredRow(1, {3, 1}), scoredRow(3, {1, 1})},
         true,
         1,
         0},
        {"the largest weight for miu",
         {scoredRow(0.1, plus(swinging, {1, 1, 1, 1})), scoredRow(1, swinging),
          scoredRow(10, plus(swinging, {1, -0.6, 1, -0.6})), scoredRow(100, plus(swinging, {1, 1, 1, 1}))},
         false,
         1,
         2},
        {"unscored rows are skipped",
         {scoredRow(1, {0, 0, 0, 0}, false), scoredRow(3, swinging), scoredRow(10, plus(swinging, {1, -1, 1, -1}))},
         true,
         1,
         1},
        {"nothing scored", {scoredRow(1, {0, 0}, false)}, true, -1, -1},
    };
    for (Case& c : cases) {
        Choice choice = chooseWeight(c.rows, c.preferSmallest, Folding::evenOdd);
        EXPECT_EQ(choice.lowest, c.lowest) << c.name;
        EXPECT_EQ(choice.chosen, c.chosen) << c.name;
        // The top bands choose the lowest score itself.
        EXPECT_EQ(chooseWeight(c.rows, c.preferSmallest, Folding::topBands).chosen, c.lowest) << c.name;
    }
    // The difference and its error as the table shows them.
    std::vector<WeightRow> rows = {scoredRow(1, plus(swinging, {1, -0.6, 1, -0.6})), scoredRow(3, swinging)};
    chooseWeight(rows, true, Folding::evenOdd);
    EXPECT_NEAR(rows[0].difference, 0.2, 1e-15);
    EXPECT_NEAR(rows[0].differenceError, std::sqrt(4 * 0.64 / 3 / 4), 1e-15);
    EXPECT_EQ(rows[1].difference, 0);
    EXPECT_EQ(rows[1].differenceError, 0);
}

TEST(GridExtension, GoesOneStepBeyondTheEndWhereTheLowestScoreLiesUpToTheLimit) {
    // The scores fall towards the weight given as lowest.
    auto grid = [](std::vector<double> weights, std::size_t lowest) {
        std::vector<WeightRow> rows;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            double distance = static_cast<double>(i > lowest ? i - lowest : lowest - i);
            rows.push_back(scoredRow(weights[i], plus(swinging, {distance, distance, distance, distance})));
        }
        return rows;
    };
    struct Case {
        const char* name;
        std::vector<WeightRow> rows;
        Extensions done;
        GridEnd end;
        double weight;
    };
    std::vector<Case> cases = {
        {"high end, by the ratio there", grid({1, 3, 10, 30, 100}, 4), {}, GridEnd::high, 100 * (100.0 / 30)},
        {"low end, by the ratio there", grid({0.1, 0.3, 1, 3}, 0), {}, GridEnd::low, 0.1 * (0.1 / 0.3)},
        {"inside the grid", grid({1, 3, 10, 30}, 2), {}, GridEnd::none, 0},
        {"high end at its limit", grid({1, 3, 10}, 2), {0, 2}, GridEnd::none, 0},
        {"low end below its limit while the high end is at it", grid({1, 3, 10}, 0), {1, 2}, GridEnd::low, 1 / 3.0},
        {"a single weight has no ratio", grid({10}, 0), {}, GridEnd::none, 0},
    };
    for (Case& c : cases) {
        Choice choice = chooseWeight(c.rows, true, Folding::evenOdd);
        GridExtension extension = extensionDue(c.rows, choice, c.done, 2);
        EXPECT_EQ(extension.end, c.end) << c.name;
        EXPECT_DOUBLE_EQ(extension.weight, c.weight) << c.name;
    }
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// The terminal's summary of three folds with the widest notes a scan writes: a choice at an end of the grid,
// runs that did not settle, and a refusal that holds a long path.
TEST(Summary, FitsAHundredColumnsAndKeepsEveryWordOfTheNotes) {
    auto run = [](bool scored, const std::string& reason, bool unsettled) {
        RunScore r;
        r.scored = scored;
        r.reason = reason;
        r.unsettled = unsettled;
        r.steps = scored ? 1200000 : 0;
        r.seconds = 12.25;
        return r;
    };
    const std::string refusal =
        "exit status 127: cannot run /a/very/long/path/to/a/build/directory/of/vexo/that/goes/on/and/on/bin/vexo";
    std::vector<WeightRow> rows(3);
    const char* weights[] = {"0.000123457", "1", "81000"};
    for (int i = 0; i < 3; ++i) {
        rows[i].weightText = weights[i];
        rows[i].weight = std::stod(weights[i]);
        rows[i].scored = i > 0;
        rows[i].score = 1.5e-5 * (i + 1);
        rows[i].runs = {run(i > 0, refusal, false), run(true, "", true), run(true, "", i == 2)};
    }
    Choice choice;
    choice.lowest = 2;
    choice.chosen = 2;
    const std::string summary = formatSummary(rows, "lambda", choice, Folding::topBands);
    std::vector<std::string> lines = linesOf(summary);
    for (const std::string& line : lines) EXPECT_LE(line.size(), terminalColumns) << line;
    EXPECT_EQ(lines[0].find("#     lambda       score   std.error        diff  diff.error"), 0u) << lines[0];
    EXPECT_NE(lines[0].find("steps"), std::string::npos);
    EXPECT_NE(lines[0].find("seconds"), std::string::npos);

    // The rows: each weight, its most steps and the seconds of its three runs; "-" for what has none.
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    EXPECT_NE(text.find("0.000123457           -           -"), std::string::npos) << summary;
    EXPECT_NE(text.find("   1200000     36.8"), std::string::npos) << summary;
    // Every word of every note, in order, wrapped at blanks or, for the path, split where it must be.
    std::string words;
    for (const std::string& line : lines)
        if (line.rfind("              ", 0) == 0) words += line.substr(14);
    for (const std::string& note :
         {"band1: " + refusal + "; band2: not settled", std::string("lowest, chosen (at the high end of the grid); "
                                                                    "band2: not settled; band3: not settled")}) {
        std::string squeezed = note;
        std::erase(squeezed, ' ');
        std::string got = words;
        std::erase(got, ' ');
        EXPECT_NE(got.find(squeezed), std::string::npos) << summary;
    }
    // The short note of the middle row stays on its row.
    for (const std::string& line : lines)
        if (line.rfind("           1 ", 0) == 0) {
            EXPECT_NE(line.find("  band2: not settled"), std::string::npos) << line;
        }
}

TEST(Summary, WrapsProseAtBlanksAndKeepsAPathWhole) {
    const std::string path = "/" + std::string(120, 'p') + "/chosen.ini";
    const std::string text = "chosen, the lowest score: lambda 27000, in " + path + " and so on to the end";
    std::vector<std::string> lines = linesOf(wrapped(text, 0, 2, false));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "chosen, the lowest score: lambda 27000, in");
    EXPECT_EQ(lines[1], "  " + path);
    EXPECT_EQ(lines[2], "  and so on to the end");
    EXPECT_EQ(wrapped("a short line", 0, 2, false), "a short line");
}

TEST(Settling, ContinuesARunUntilItsScoreChangesByAtMostTheToleranceOrTheLimit) {
    Settling settling{0.02, 2};
    struct Case {
        std::vector<double> scores;
        bool settled, again;
    };
    for (const Case& c : std::vector<Case>{{{1.0}, false, true},
                                           {{1.0, 1.01}, true, false},
                                           {{1.0, 0.99}, true, false},
                                           {{1.0, 0.97}, false, true},
                                           {{2.0, 1.0, 0.9}, false, false},  // two continuations: the limit
                                           {{2.0, 1.0, 1.01}, true, false}}) {
        EXPECT_EQ(hasSettled(c.scores, settling.tolerance), c.settled) << c.scores.size() << " " << c.scores.back();
        EXPECT_EQ(wantsAnotherLength(c.scores, settling), c.again) << c.scores.size() << " " << c.scores.back();
    }
}

TEST(Score, PoolsEveryFoldInTheOrderOfTheDataWithItsStandardError) {
    WeightRow row{"10", 10, std::vector<RunScore>(2)};
    row.runs[0].scored = row.runs[1].scored = true;
    row.runs[0].heldOutError = {1, 3};  // the even fold holds out the odd points
    row.runs[1].heldOutError = {2, 4, 5};
    scoreRow(row, 5, Folding::evenOdd);
    ASSERT_TRUE(row.scored);
    EXPECT_EQ(row.pointErrors, (std::vector<double>{2, 1, 4, 3, 5}));
    EXPECT_DOUBLE_EQ(row.score, 3);
    EXPECT_DOUBLE_EQ(row.standardError, std::sqrt(10.0 / 4 / 5));
    row.runs[1].scored = false;
    scoreRow(row, 5, Folding::evenOdd);
    EXPECT_FALSE(row.scored);

    // 13 points: the bands hold out the top 1, 2 and 3; the top point is
    // pooled three times, the next two and one times.
    WeightRow bands{"10", 10, std::vector<RunScore>(3)};
    for (RunScore& run : bands.runs) run.scored = true;
    bands.runs[0].heldOutError = {9};
    bands.runs[1].heldOutError = {7, 8};
    bands.runs[2].heldOutError = {4, 5, 6};
    scoreRow(bands, 13, Folding::topBands);
    ASSERT_TRUE(bands.scored);
    EXPECT_EQ(bands.pointErrors, (std::vector<double>{4, 7, 5, 9, 8, 6}));
    // A run scored on other points than its fold's is a fault of the scan.
    bands.runs[0].heldOutError = {9, 9};
    EXPECT_THROW(scoreRow(bands, 13, Folding::topBands), std::logic_error);
}

using IniFiles = TempDir;

TEST_F(IniFiles, AreRewrittenInTheSampleLayoutWithOnlyTheScansValuesChanged) {
    writeTextFile(dir / "in.ini",
                  "Name_of_input_file model.iff Name_of_temp_GR_file model.gr dR 0.05 Rmax 20\n"
                  "lambda 10 miu 1 gamma 1 delta 1 kappa 1000 NMCS 00016 dG_start 0.05 powR 0\n"
                  "powS 2 Key_to_use_constrain 1 Rdown 2.5 ro0 0.0213 trailing words\n");
    ScanPlan plan;
    plan.ini = readIni(dir / "in.ini");
    plan.weight = iniLambda;
    writeIni(dir / "out.ini", iniWithWeight(plan, weightText(10 * 0.3), "data.iff", "run.gr"));
    EXPECT_EQ(readTextFile(dir / "out.ini"),
              "Name_of_input_file    data.iff\n\nName_of_temp_GR_file    run.gr\n\ndR        0.05\nRmax      20\n\n"
              "lambda    3\nmiu       1\ngamma     1\ndelta     1\n\nkappa     1000\n\nNMCS      00016\n\n"
              "dG_start  0.05\npowR      0\n\npowS      2\n\nKey_to_use_constrain    1\n\nRdown     2.5\n"
              "ro0       0.0213");
    RunGrid grid = runGrid(plan);
    EXPECT_EQ(grid.nG, 400);
    EXPECT_EQ(grid.powS, 2);

    writeTextFile(dir / "short.ini", "Name_of_input_file model.iff dR 0.05");
    EXPECT_THROW(readIni(dir / "short.ini"), std::runtime_error);
}

// vexo reads the known keys by name in any order and integers as decimal;
// the scan must weigh the same lambda, run as many steps, and write a file
// that vexo reads the same.
TEST_F(IniFiles, OutOfOrderKeysAndIntegersAreTakenAsVexoTakesThem) {
    writeTextFile(dir / "in.ini",
                  "miu 1 lambda 10 Name_of_input_file model.iff Name_of_temp_GR_file model.gr dR 0.05 Rmax 20\n"
                  "gamma 1 delta 1 kappa 1000 NMCS 300 dG_start 0.05 powR 0\n"
                  "powS 2 Key_to_use_constrain 0 Rdown 2.5 ro0 0.0213\n");
    ScanPlan plan;
    plan.ini = readIni(dir / "in.ini");
    EXPECT_EQ(iniNumber(plan.ini, iniLambda), 10);
    EXPECT_EQ(iniNumber(plan.ini, iniMiu), 1);
    EXPECT_EQ(iniInteger(plan.ini, iniNMCS), 300);
    for (const char* notDecimal : {"0x10", "2e5", "1.5", "", "+"}) {
        plan.ini.values[iniNMCS] = notDecimal;
        EXPECT_THROW(iniInteger(plan.ini, iniNMCS), std::runtime_error) << notDecimal;
    }
    plan.ini.values[iniNMCS] = "0020000";
    EXPECT_EQ(iniInteger(plan.ini, iniNMCS), 20000);
    plan.weight = iniLambda;
    writeIni(dir / "out.ini", iniWithWeight(plan, weightText(3), "data.iff", "run.gr"));
    EXPECT_NE(readTextFile(dir / "out.ini").find("\n\nlambda    3\nmiu       1\n"), std::string::npos)
        << readTextFile(dir / "out.ini");
}

}  // namespace
}  // namespace scan
