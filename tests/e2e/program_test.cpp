// The program as a user meets it: fresh directories, keys on stdin, files,
// messages and exit statuses.

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdlib>

#include "e2e/fixtures.h"
#include "e2e/vexo_process.h"

namespace vexo {

namespace {

const char* const RESULT_FILES[] = {"start.gr", "final.gr", "final.iff", "run.gr"};

const char SAMPLE_INI[] =
    "Name_of_input_file    vexo.iff\n\nName_of_temp_GR_file    vexo.gr\n\n"
    "dR        0.05\nRmax      20\n\nlambda    10\nmiu       1\ngamma     1\ndelta     1\n\n"
    "kappa     1000\n\nNMCS      500000\n\ndG_start  0.05\npowR      0\n\npowS      2\n\n"
    "Key_to_use_constrain    0\n\nRdown     1.5\nro0       0.02255";

using Changes = std::map<std::string, std::string>;

struct Project : ScratchDir {
    explicit Project(const Changes& changes = Changes()) {
        write("data.iff", modelFofQ());
        write("run.ini", iniText(changes));
    }
    VexoResult run(const std::string& keys = "", const std::vector<std::string>& args = {"run.ini"}) const {
        VexoRun run;
        run.dir = path();
        run.args = args;
        run.input = keys;
        return runVexo(run);
    }
};

void expectResultFiles(const Project& project, bool present) {
    for (const char* name : RESULT_FILES) EXPECT_EQ(project.exists(name), present) << name;
}

// The G column (second) of a .gr file, row by row.
std::vector<double> gColumn(const std::string& text) {
    std::vector<double> values;
    for (const auto& line : splitLines(text)) {
        double r, g;
        if (std::sscanf(line.c_str(), "%lf %lf", &r, &g) == 2) values.push_back(g);
    }
    return values;
}

TEST(Program, WithoutArgumentWritesTheSampleIniAndTheUsage) {
    ScratchDir dir;
    dir.write("vexo.ini", "an older file");
    VexoRun run;
    run.dir = dir.path();
    const VexoResult result = runVexo(run);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dir.read("vexo.ini"), SAMPLE_INI);
    EXPECT_NE(result.out.find("Usage: vexo <INIfile>\n\nA sample INI file has been created: vexo.ini\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("( press any key to continue )"), std::string::npos);
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << "escape sequences in a log";
}

TEST(Program, MissingIniFileIsReported) {
    ScratchDir dir;
    VexoRun run;
    run.dir = dir.path();
    run.args = {"absent.ini", "ignored"};
    const VexoResult result = runVexo(run);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find("Could not find ini file: absent.ini\n"), std::string::npos) << result.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

struct Scenario {
    const char* name;
    std::map<std::string, std::string> changes;
    std::string keys;
    int exitStatus;
    const char* shown;  // a text the run must show
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class Scenarios : public ::testing::TestWithParam<Scenario> {};

TEST_P(Scenarios, EndWithTheirStatusAndAllFourFiles) {
    const Scenario& s = GetParam();
    Project project(s.changes);
    const VexoResult result = project.run(s.keys);
    EXPECT_EQ(result.exitStatus, s.exitStatus) << result.out << result.err;
    expectResultFiles(project, true);
    EXPECT_NE(result.out.find(s.shown), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("addressed to:"), std::string::npos) << "exit notice";
    EXPECT_EQ(splitLines(project.read("final.gr")).size(), 101u);
    EXPECT_EQ(splitLines(project.read("final.iff")).size(), 96u);
    EXPECT_EQ(splitLines(project.read("run.gr")).size(), 103u);
}

INSTANTIATE_TEST_SUITE_P(
    Program, Scenarios,
    ::testing::Values(Scenario{"ReachingNMCS", {}, "", 1, "Starting new MC calculations on: data.iff\n"},
                      Scenario{"QuitAfterBanner", {}, " q", 0, "Thermalising ... 20 accepted steps."},
                      Scenario{"UppercaseKeysDoNothing", {{"NMCS", "300"}}, " QRGI", 1, "Steps"},
                      Scenario{"Return", {{"NMCS", "100000"}}, " r", 1, "Rmax = 10    dR = 0.1    nG = 100"},
                      Scenario{"NoPass", {{"NMCS", "0"}}, "", 1, "Thermalising ... 0 accepted steps."},
                      Scenario{"ThermalisingOneStep", {{"NMCS", "150"}}, "", 1, "Thermalising ... 1 accepted steps."},
                      Scenario{"NoThermalisation", {{"NMCS", "99"}}, "", 1, "Thermalising ... 0 accepted steps."},
                      Scenario{
                          "Constrained", {{"Key_to_use_constrain", "1"}}, "", 1, "Qmax = 10    dQ = 0.1    nQ = 95"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Program, WithoutPassesTheResultIsTheStartState) {
    Project project(Changes{{"NMCS", "0"}});
    project.run();
    const auto start = gColumn(project.read("start.gr"));
    const auto final = gColumn(project.read("final.gr"));
    ASSERT_EQ(start.size(), final.size());
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(final[i], start[i], 1e-5 * (1 + std::fabs(start[i])));
}

TEST(Program, IdenticalRunsWriteIdenticalFiles) {
    Project first, second;
    first.run();
    second.run();
    for (const char* name : RESULT_FILES) EXPECT_EQ(first.read(name), second.read(name)) << name;
}

TEST(Program, ContinuesAtTheOldResolution) {
    Project project;
    project.run();
    const std::string temp = project.read("run.gr");
    const VexoResult second = project.run();
    EXPECT_EQ(second.exitStatus, 1);
    EXPECT_NE(second.out.find("Continuing previous MC calculations on: data.iff  and  run.gr\n\n"
                              "Using old resolution !\n"),
              std::string::npos)
        << second.out;
    EXPECT_EQ(second.out.find("Thermalising"), std::string::npos);
    EXPECT_NE(project.read("run.gr"), temp);
    EXPECT_EQ(splitLines(project.read("final.gr")).size(), 101u);
}

TEST(Program, ContinuesOnTheIniGridWhenTheResolutionChanged) {
    Project project;
    project.run();
    project.write("run.ini", iniText({{"dR", "0.05"}}));
    const VexoResult second = project.run();
    EXPECT_EQ(second.exitStatus, 1);
    EXPECT_NE(second.out.find("Changing resolution !"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("nG = 200"), std::string::npos);
    EXPECT_EQ(splitLines(project.read("final.gr")).size(), 201u);
}

TEST(Program, ConstraintHoldsInAContinuation) {
    Project project;
    project.run();
    project.write("run.ini", iniText({{"Key_to_use_constrain", "1"}, {"Rdown", "2.5"}}));
    project.run();
    const auto g = gColumn(project.read("final.gr"));
    for (int i = 1; i <= 25; ++i) {
        const double line = -4 * 3.141592654 * 0.0213 * (i * 0.1);
        EXPECT_NEAR(g[i], line, 1e-5 * std::fabs(line)) << "point " << i;
    }
}

TEST(Program, SigtermEndsLikeQuitAndTheRunContinues) {
    Project project(Changes{{"NMCS", "100000000"}});
    VexoRun run;
    run.dir = project.path();
    run.args = {"run.ini"};
    run.signalAfterOutput = SIGTERM;
    run.signalWhenMatched = "\n[0-9]+ +[0-9]+ +[-0-9.]+ ";  // a progress line: the loop runs
    const VexoResult stopped = runVexo(run);
    EXPECT_EQ(stopped.exitStatus, 128 + SIGTERM) << stopped.out << stopped.err;
    expectResultFiles(project, true);
    EXPECT_EQ(splitLines(project.read("run.gr")).size(), 103u);

    project.write("run.ini", iniText({{"NMCS", "200"}}));
    const VexoResult next = project.run();
    EXPECT_EQ(next.exitStatus, 1);
    EXPECT_NE(next.out.find("Using old resolution !"), std::string::npos);
}

struct Refusal {
    const char* name;
    std::map<std::string, std::string> changes;
    const char* shown;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, EndWithAMessageAndNoFile) {
    const Refusal& r = GetParam();
    Project project(r.changes);
    const VexoResult result = project.run();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find(r.shown), std::string::npos) << result.out;
    expectResultFiles(project, false);
}

INSTANTIATE_TEST_SUITE_P(
    Program, Refusals,
    ::testing::Values(
        Refusal{"TooManyRPoints", {{"Rmax", "1500"}}, "Too much points for G(R) !\n\nAdjust Rmax or dR"},
        Refusal{"MissingData", {{"Name_of_input_file", "none.iff"}}, "Could not find input file: none.iff"},
        Refusal{"NegativeStep", {{"dR", "-0.1"}}, "dR = -0.1"}, Refusal{"ZeroKappa", {{"kappa", "0"}}, "kappa = 0"},
        Refusal{"TinyGrid", {{"Rmax", "0.15"}}, "nG = 1"},
        Refusal{"RdownBeyondTheGrid", {{"Key_to_use_constrain", "1"}, {"Rdown", "9.85"}}, "Rdown = 9.85"},
        Refusal{"ZeroWeights", {{"lambda", "0"}, {"miu", "0"}, {"gamma", "0"}, {"delta", "0"}}, "lambda = 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Program, HeaderLineInTheDataIsExplainedOnStderr) {
    Project project;
    project.write("data.iff", "# Q F\n" + modelFofQ());
    const VexoResult result = project.run();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find("Too much points in the file: data.iff !"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("vexo: "), std::string::npos);
    EXPECT_NE(result.err.find("data.iff"), std::string::npos) << result.err;
    expectResultFiles(project, false);
}

TEST(Program, UnreadableTempFileIsRefusedNotReplaced) {
    Project project;
    project.write("run.gr", "0.05\n\n0 0\n0.1 abc\n");
    const VexoResult result = project.run();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find("run.gr"), std::string::npos) << result.out;
    EXPECT_EQ(project.read("run.gr"), "0.05\n\n0 0\n0.1 abc\n");
    EXPECT_FALSE(project.exists("final.gr"));
}

}  // namespace

}  // namespace vexo
