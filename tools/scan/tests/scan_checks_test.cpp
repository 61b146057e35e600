// The checks of the physics and result.gr, on small fixtures built from a
// known g(R).
#include "scan_checks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/ini_layout.h"
#include "shared_result.h"
#include "text_files.h"
#include "tool_test.h"

namespace scan {
namespace {

namespace fs = std::filesystem;

// Feeds the scan's checks with input whose right answer is known and compares the warnings' names
// and wording. A G(R) with one dip goes to the low-g check, a run's summary files are read into
// sum rules that are then held against ro0, and made-up score rows go to the settling check. The
// last tests write result.gr's text and read it back as numpy would. This pi has to be the one
// pairDistribution uses, since one test compares its result to the last bit.
constexpr double pi = 3.141592654;

Ini iniWith(double dR, double ro0, bool constrained, double Rdown) {
    Ini ini;
    ini.keys.assign(vexo::INI_KEYS.begin(), vexo::INI_KEYS.end());
    // The values stand in the order of INI_KEYS and are matched to the keys by position alone, so
    // a key added or moved there needs the same change here. std::to_string writes six decimals,
    // 0.0213 as 0.021300, so a finer argument would be rounded.
    ini.values = {"data.iff",
                  "run.gr",
                  std::to_string(dR),
                  "10",
                  "10",
                  "1",
                  "1",
                  "1",
                  "1000",
                  "300",
                  "0.05",
                  "0",
                  "2",
                  constrained ? "1" : "0",
                  std::to_string(Rdown),
                  std::to_string(ro0)};
    return ini;
}

// G on R = i dR, 0 .. 10 A, of a g(R) that is 1 but at the given point.
std::vector<double> gWithADip(double dR, double ro0, std::size_t at, double gThere) {
    std::vector<double> G;
    // The small allowance keeps the point at 10 A when i * dR rounds to just above it; with dR 0.1
    // the grid has 101 points.
    for (std::size_t i = 0; i * dR <= 10 + 1e-9; ++i) {
        const double R = static_cast<double>(i) * dR;
        // Solves g = 1 + G / (4 pi ro0 R) for G, so g = 1 becomes 0. A g of -0.5 at R 2.5 with ro0
        // 0.0213 gives 0.669 * -1.5, about -1.004. At R = 0 the result is 0 whatever g is asked
        // for, so a dip cannot be placed there.
        G.push_back(i == at ? 4 * pi * ro0 * R * (gThere - 1) : 0);
    }
    return G;
}

TEST(LowG, IsLookedForBeyondRdownOrFromOneAngstromWithoutTheConstraint) {
    struct Case {
        const char* name;
        bool constrained;
        std::size_t at;  // of dR 0.1
        double g;
        bool warned;
    };
    // Points 25 and 26 are R 2.5 and 2.6, either side of the end of the constraint's range; points
    // 9 and 10 are R 0.9 and 1, either side of where the unconstrained check starts.
    for (const Case& c : std::vector<Case>{
             {"on Rdown, fixed by the constraint", true, 25, -0.5, false},
             {"the first point beyond Rdown", true, 26, -0.5, true},
             {"a little below zero, as noise leaves it", true, 40, -0.05, false},
             {"unconstrained, below 1 A where g magnifies the noise", false, 9, -3, false},
             {"unconstrained, at 1 A", false, 10, -0.2, true},
         }) {
        // Rdown is 2.5 in the unconstrained cases too, where it must be ignored: the dip at 1 A
        // lies below it and still has to warn.
        const Ini ini = iniWith(0.1, 0.0213, c.constrained, 2.5);
        std::optional<Warning> warning = lowGCheck(gWithADip(0.1, 0.0213, c.at, c.g), ini);
        EXPECT_EQ(warning.has_value(), c.warned) << c.name;
        if (warning) {
            EXPECT_EQ(warning->name, "low-g");
            EXPECT_NE(warning->text.find(c.constrained ? "checked over R 2.6 to 10 A, beyond Rdown"
                                                       : "checked over R 1 to 10 A, from 1 A"),
                      std::string::npos)
                << warning->text;
            // The advice depends on the constraint: with it on, another weight is the remedy
            // named, and without it, turning it on through --rdown auto.
            EXPECT_NE(warning->text.find(c.constrained ? "choose among the weights below" : "--rdown auto"),
                      std::string::npos)
                << warning->text;
        }
    }
}

TEST(PairDistribution, IsFinalGrsOwnG) {
    // As vexo writes it in final.gr's fourth column; 0 at R = 0.
    EXPECT_EQ(pairDistribution(1.5, 0, 0.05, 0.0213), 0);
    const double G = -0.0133832;
    // The denominator is about 0.01338318, so the quotient is close to -1 and g is only about
    // -1.1e-6. So much cancels that another order of the products or another pi could show in the
    // result, hence the same grouping and an exact comparison.
    EXPECT_EQ(pairDistribution(G, 1, 0.05, 0.0213), G / (((4 * pi * 0.0213) * 1) * 0.05) + 1);
    // Point 40 is R = 40 * 0.05 = 2, and a G of 4 pi ro0 R * 0.7 must come back as g = 1 + 0.7.
    EXPECT_NEAR(pairDistribution(4 * pi * 0.0213 * 2.0 * 0.7, 40, 0.05, 0.0213), 1.7, 1e-12);
}

using RunDir = tool_test::ToolTest;

using SumRuleLine = RunDir;

TEST_F(SumRuleLine, AreReadFromVexosSummaryLineAndCheckedAgainstTheirTargets) {
    EXPECT_FALSE(readSumRules(dir).read);  // no vexo.err
    writeTextFile(dir / "vexo.err", "vexo: a note\n");
    // A vexo.err without the summary line counts as not read, just as a missing file does.
    EXPECT_FALSE(readSumRules(dir).read);
    writeTextFile(dir / "vexo.err",
                  "vexo: a note\nvexo: 400000 of 400000 accepted steps in 1325032 passes; the result has chi2(Q) "
                  "0.00338525, noise 1.89484, density 0.0268534, norm -0.95058; NMCS reached; every result file "
                  "written\n");
    SumRules sums = readSumRules(dir);
    ASSERT_TRUE(sums.read);
    EXPECT_DOUBLE_EQ(sums.density, 0.0268534);
    EXPECT_DOUBLE_EQ(sums.norm, -0.95058);
    // run-info.txt holds them in full; one without them leaves the summary line's.
    writeTextFile(dir / "run-info.txt", "program = vexo\nchi2 = 0.07\n");
    // The run-info.txt just written has neither density nor norm, so the values still come from
    // vexo.err.
    EXPECT_DOUBLE_EQ(readSumRules(dir).density, 0.0268534);
    writeTextFile(dir / "run-info.txt",
                  "program = vexo\ndensity = 0.021301450280374865\nnorm = -0.37340893204423714\n");
    sums = readSumRules(dir);
    ASSERT_TRUE(sums.read);
    // An exact comparison, which the summary line's six digits could not pass: it shows that the
    // values of run-info.txt win once they are there.
    EXPECT_EQ(sums.density, 0.021301450280374865);
    EXPECT_EQ(sums.norm, -0.37340893204423714);

    const std::vector<DataPoint> data = {{0.4, -0.3, ""}, {0.8, -0.5, ""}, {1.2, -0.2, ""}};
    struct Case {
        double density, norm;
        std::vector<std::string> names;
    };
    // The density is held against ro0 0.0213 and the norm against -1. A density 26 % too high and
    // a norm of -0.95 pass, while twice the density, or a norm of -0.6 or -1.5, warns. When both
    // fail, the density's warning comes first.
    for (const Case& c : std::vector<Case>{{0.0268534, -0.95058, {}},  // the bundled example: truncated data
                                           {0.0426, -1, {"final-density"}},
                                           {0.0213, -0.6, {"final-norm"}},
                                           {0.005, -1.5, {"final-density", "final-norm"}}}) {
        std::vector<std::string> names;
        for (const Warning& w : sumRuleChecks({true, c.density, c.norm}, 0.0213, data)) names.push_back(w.name);
        EXPECT_EQ(names, c.names) << c.density << " " << c.norm;
    }
    // Sums that were never read give no warning, rather than being judged as a density and a norm
    // of 0.
    EXPECT_TRUE(sumRuleChecks({}, 0.0213, data).empty());
}

TEST(DataDensity, WarnsWhenTheSlopeBelowTheFirstPeakDisagreesWithRo0) {
    const std::vector<DataPoint> data = [] {
        std::vector<DataPoint> points;
        std::istringstream in(readTextFile(fs::path(EXAMPLE_DIR) / "model.iff"));
        // Reading ends at the first pair that does not parse, or at the end of the file; the
        // points' text stays empty because this check is given numbers only.
        for (double Q, F; in >> Q >> F;) points.push_back({Q, F, ""});
        return points;
    }();
    EXPECT_FALSE(dataDensityCheck(data, 0.0213).has_value());  // the model liquid's own density
    // Twice the density that the same data just passed with, so only ro0 can be the cause of the
    // warning.
    std::optional<Warning> warning = dataDensityCheck(data, 0.0426);
    ASSERT_TRUE(warning.has_value());
    EXPECT_EQ(warning->name, "data-density");
    EXPECT_NE(warning->text.find("ro0 0.0426"), std::string::npos) << warning->text;
}

WeightRow row(double weight, bool unsettled = false) {
    // The label drops any fraction of the weight, so the tests keep to whole weights. The two runs
    // are the folds in order, even then odd.
    WeightRow r{std::to_string(static_cast<int>(weight)), weight, std::vector<RunScore>(2)};
    r.runs[1].unsettled = unsettled;
    return r;
}

TEST(Settling, WarnsOfAChoiceAtAnEndOfTheGridOrOfRunsThatDidNotSettle) {
    struct Case {
        const char* name;
        std::vector<WeightRow> rows;
        // Holds two indices into rows, first the lowest score's and then the chosen weight's, with
        // -1 for no choice.
        Choice choice;
        std::vector<std::string> texts;  // found in the warnings, in order
    };
    for (const Case& c : std::vector<Case>{
             {"inside and settled", {row(1), row(10), row(100)}, {1, 1}, {}},
             {"chosen at the high end",
              {row(1), row(10), row(100)},
              {2, 2},
              {"chosen lambda 100 lies at the high end"}},
             {"lowest at the low end, chosen inside",
              {row(1), row(10), row(100)},
              {0, 1},
              {"the lowest score's lambda 1 lies at the low end", "reaching below 1"}},
             {"the chosen one's odd run did not settle",
              {row(1), row(10, true), row(100)},
              {1, 1},
              {"the runs of lambda 10 (odd) were continued 4 times"}},
             {"nothing chosen", {row(1), row(10), row(100, true)}, {2, -1}, {}},
         }) {
        std::vector<WeightRow> rows = c.rows;
        std::string all;
        // The default Settling supplies the four continuations that the expected text names, and
        // the folding supplies the name odd for the second run.
        std::vector<Warning> warnings = settlingChecks(rows, c.choice, "lambda", Settling{}, Folding::evenOdd);
        for (const Warning& w : warnings) all += w.name + ": " + w.text + "\n";
        EXPECT_EQ(warnings.empty(), c.texts.empty()) << c.name << "\n" << all;
        // Each search starts where the text before it was found, which checks the order as well.
        // Once a text is missing, at is npos and the searches after it fail too.
        std::size_t at = 0;
        for (const std::string& text : c.texts) {
            at = all.find(text, at);
            EXPECT_NE(at, std::string::npos) << c.name << ": " << text << "\n" << all;
        }
    }
}

// Rows as numpy.loadtxt takes them: '#' lines skipped, the rest numbers, as
// many on every row.
std::vector<std::vector<double>> loadtxt(const std::string& text, std::string& failure) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::vector<double> row;
        for (std::string field; fields >> field;) {
            // strtod also takes nan, which result.gr holds where there is no sigma. A field is a
            // number only if the parse reaches its end, so 0.1x is reported though it starts with
            // one.
            char* end = nullptr;
            row.push_back(std::strtod(field.c_str(), &end));
            if (*end != '\0') failure = "not a number: " + field + " in " + line;
        }
        // Widths are compared with the first row's. A later failure overwrites an earlier one, so
        // the message names the last bad row.
        if (!rows.empty() && row.size() != rows[0].size()) failure = "a row of another width: " + line;
        rows.push_back(row);
    }
    return rows;
}

TEST_F(RunDir, ResultGrHasAOneLineHeaderPerItemAndTheSigmaColumnsOfThreeOrFourColumnFiles) {
    const GrColumns final{{0, 0.1, 0.2}, {0, -0.02, 0.05}};
    // The newline inside the path would split a header line and leave its second half as a row
    // that is no number, unless it is written out as an escape.
    Provenance provenance{"vexo-scan 9.9",
                          {{"INI file", "/a\nb/model.ini"}, {"chosen", "lambda 10"}},
                          {{"low-g", "g(R) falls below -0.1"}}};
    writeTextFile(dir / "three", "0 0 0\n0.1 -0.02 0.01\n0.2 0.05 0.02\n");
    writeTextFile(dir / "four", "0 0 0 0\n0.1 -0.02 0.01 0.03\n0.2 0.05 0.02 0.04\n");
    struct Case {
        const char* file;
        std::vector<double> noise, total;
    };
    // A file of three columns has no total, so its noise serves for both columns: 0.01 and 0.01 at
    // R 0.1, against 0.01 and 0.03 from four columns. Without a file both are nan, and the row
    // keeps its five fields.
    for (const Case& c : std::vector<Case>{{"three", {0, 0.01, 0.02}, {0, 0.01, 0.02}},
                                           {"four", {0, 0.01, 0.02}, {0, 0.03, 0.04}},
                                           {nullptr, {NAN, NAN, NAN}, {NAN, NAN, NAN}}}) {
        std::optional<SigmaColumns> sigma;
        if (c.file) sigma = readSigmaColumns(dir / c.file);
        const std::string text = sharedResultText(provenance, final, 0.1, 0.0213, sigma, "no --replicas");
        std::string failure;
        std::vector<std::vector<double>> rows = loadtxt(text, failure);
        EXPECT_EQ(failure, "") << text;
        ASSERT_EQ(rows.size(), 3u) << text;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 5u) << text;
            EXPECT_EQ(rows[i][0], final.R[i]);
            EXPECT_EQ(rows[i][1], final.G[i]);
            // A nan is unequal to itself, so a plain comparison would fail on the rows without
            // sigma; two nans are accepted as a match here.
            EXPECT_TRUE(rows[i][2] == c.noise[i] || (std::isnan(rows[i][2]) && std::isnan(c.noise[i]))) << text;
            EXPECT_TRUE(rows[i][3] == c.total[i] || (std::isnan(rows[i][3]) && std::isnan(c.total[i]))) << text;
            EXPECT_NEAR(rows[i][4], pairDistribution(final.G[i], i, 0.1, 0.0213), 1e-5) << text;
        }
        // Every header line is one, the newline of a path spelled out; the last names the columns.
        EXPECT_NE(text.find("# INI file: /a\\x0ab/model.ini\n"), std::string::npos) << text;
        // The search text runs on into the first row's R, so nothing may stand between the line of
        // column names and the data.
        EXPECT_NE(text.find("# warning low-g: g(R) falls below -0.1\n# R G sigma_noise sigma_total g\n0 "),
                  std::string::npos)
            << text;
        // The reason for missing sigma belongs in the header only when there is none; with a sigma
        // file the text passed in has to stay out.
        EXPECT_EQ(text.find("no --replicas") != std::string::npos, c.file == nullptr) << text;
    }
    // Two rows of sigma against three of G: the columns are not padded or cut to fit, the result
    // is refused.
    writeTextFile(dir / "short", "0 0 0\n0.1 -0.02 0.01\n");
    EXPECT_THROW(sharedResultText(provenance, final, 0.1, 0.0213, readSigmaColumns(dir / "short"), ""),
                 std::runtime_error);
    // R and G alone hold no noise column, so the file is refused.
    writeTextFile(dir / "two", "0 0\n");
    EXPECT_THROW(readSigmaColumns(dir / "two"), std::runtime_error);
}

TEST_F(RunDir, ResultGrReplacesAnOldOneWhole) {
    // The old text is the longer one, so writing over it without cutting it off would leave its
    // tail behind the new rows.
    writeTextFile(dir / "result.gr", "an old result that is much longer than the new one\n");
    replaceTextFile(dir / "result.gr", "# new\n0 0 nan nan 0\n");
    EXPECT_EQ(readTextFile(dir / "result.gr"), "# new\n0 0 nan nan 0\n");
    // The directory is not created for the caller: a missing one is an error.
    EXPECT_THROW(replaceTextFile(dir / "missing" / "result.gr", "x\n"), std::runtime_error);
    int entries = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(dir)) ++entries;
    // Counted after the failed call as well, so neither the replacement nor the refusal may leave
    // anything but result.gr in the directory.
    EXPECT_EQ(entries, 1);  // no temporary file left beside it
}

}  // namespace
}  // namespace scan
