// The program as a user meets it: fresh directories, keys on stdin, files,
// messages and exit statuses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <regex>

#include "e2e/fixtures.h"
#include "e2e/vexo_process.h"

namespace vexo {

namespace {

// run.gr is the temp G(R) name that iniText sets, so a test that changes Name_of_temp_GR_file
// cannot use this list as it stands.
const char* const RESULT_FILES[] = {"start.gr", "final.gr", "final.iff", "run.gr"};

// Compared byte for byte with the file the program writes, so the blank lines, the runs of spaces
// and the missing newline at the end all count.
const char SAMPLE_INI[] =
    "Name_of_input_file    vexo.iff\n\nName_of_temp_GR_file    vexo.gr\n\n"
    "dR        0.05\nRmax      20\n\nlambda    10\nmiu       1\ngamma     1\ndelta     1\n\n"
    "kappa     1000\n\nNMCS      500000\n\ndG_start  0.05\npowR      0\n\npowS      2\n\n"
    "Key_to_use_constrain    0\n\nRdown     1.5\nro0       0.02255";

using Changes = std::map<std::string, std::string>;

// Each object gets a scratch directory of its own with the data and the INI file in it, so tests
// share no state.
struct Project : ScratchDir {
    explicit Project(const Changes& changes = Changes()) {
        write("data.iff", modelFofQ());
        write("run.ini", iniText(changes));
    }
    // Repeated calls work in the same directory. The run.gr of one run is still there for the
    // next, which is how the continuation tests get their second run to continue.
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
    // A line counts only if it begins with two numbers; a blank line or one with a single number
    // is dropped, and later columns are ignored. In final.gr, which begins with its rows,
    // values[i] therefore belongs to R = i * dR.
    std::vector<double> values;
    for (const auto& line : splitLines(text)) {
        double r, g;
        if (std::sscanf(line.c_str(), "%lf %lf", &r, &g) == 2) values.push_back(g);
    }
    return values;
}

TEST(Program, WithoutArgumentWritesTheSampleIniAndTheUsage) {
    ScratchDir dir;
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

// An edited vexo.ini is a user's work.
TEST(Program, WithoutArgumentKeepsAnExistingIniFile) {
    ScratchDir dir;
    dir.write("vexo.ini", "an edited file");
    VexoRun run;
    run.dir = dir.path();
    const VexoResult result = runVexo(run);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dir.read("vexo.ini"), "an edited file");
    EXPECT_NE(result.out.find("Usage: vexo <INIfile>\n\nA file vexo.ini exists already: it has been kept.\n"),
              std::string::npos)
        << result.out;
}

// A sample that could not be written is no success, whoever runs vexo: in a
// directory that was removed under it, nothing can be created, root or not.
TEST(Program, WithoutArgumentASampleThatCannotBeWrittenEndsWithStatus3) {
    ScratchDir parent;
    const std::filesystem::path gone = parent.path() / "gone";
    std::filesystem::create_directory(gone);
    // The directory must vanish between the child's chdir and the start of the program, so this
    // test forks by itself instead of calling runVexo.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        // A process keeps a removed directory as its working directory, and execl hands it on to
        // the program. The path is used again after chdir, so it has to be absolute. Any failure
        // here ends in 127, which cannot be mistaken for the expected 3.
        if (quiet < 0 || chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) _exit(127);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl(VEXO_BINARY, "vexo", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit, unlike exit, leaves out the exit handlers and the
        // buffered output that the child copied from the test process.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
}

TEST(Program, HelpAndVersionAnswerWithoutTheTitlePage) {
    for (const char* option : {"--help", "--version"}) {
        ScratchDir dir;
        VexoRun run;
        run.dir = dir.path();
        run.args = {option};
        const VexoResult result = runVexo(run);
        EXPECT_EQ(result.exitStatus, 0) << option;
        EXPECT_EQ(result.out.find("press any key"), std::string::npos) << option;
        // An empty directory shows that neither option wrote the sample INI file on the way.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << option;
        EXPECT_NE(result.out.find(std::string(option) == "--help" ? "Usage: vexo <INIfile>" : "vexo 1."),
                  std::string::npos)
            << result.out;
    }
}

TEST(Program, MissingIniFileIsReported) {
    ScratchDir dir;
    VexoRun run;
    run.dir = dir.path();
    // The message must name the first argument; the second one is there to show that an extra
    // argument changes nothing.
    run.args = {"absent.ini", "ignored"};
    const VexoResult result = runVexo(run);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.out.find("Could not find ini file: absent.ini\n"), std::string::npos) << result.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

struct Scenario {
    const char* name;
    std::map<std::string, std::string> changes;
    // A std::string and not a C string, because the scan code case holds zero bytes, at which a C
    // string would end.
    std::string keys;
    int exitStatus;
    const char* shown;   // a text the run must show
    const char* reason;  // why it ended, as its last line on standard error says
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name for a parameter
// instead of its raw bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// NMCS of the project's INI file (2000 unless changed).
std::string nmcsOf(const Changes& changes) {
    // The 2000 repeats the NMCS of iniText; if one changes, the other must too, or the expected
    // last line no longer matches.
    const auto nmcs = changes.find("NMCS");
    return nmcs == changes.end() ? "2000" : nmcs->second;
}

class Scenarios : public ::testing::TestWithParam<Scenario> {};

// Runs each case in a new project and checks the status, the text on standard output, the closing
// line on standard error and the sizes of the files. A run ended by a key must leave the same
// complete files as one that reached NMCS.
TEST_P(Scenarios, EndWithTheirStatusAndAllFourFiles) {
    const Scenario& s = GetParam();
    Project project(s.changes);
    const VexoResult result = project.run(s.keys);
    EXPECT_EQ(result.exitStatus, s.exitStatus) << result.out << result.err;
    expectResultFiles(project, true);
    EXPECT_NE(result.out.find(s.shown), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("addressed to:"), std::string::npos) << "exit notice";
    // The last line says how far the run came and why it ended.
    const std::vector<std::string> errors = splitLines(result.err);
    ASSERT_FALSE(errors.empty());
    // The total in the message is the NMCS of the INI file, even when a key ended the run earlier.
    // It consists of digits, so it goes into the pattern without escaping.
    EXPECT_TRUE(std::regex_search(errors.back(), std::regex("^vexo: [0-9]+ of " + nmcsOf(s.changes) +
                                                            " accepted steps in [0-9]+ passes; the result has chi2")))
        << errors.back();
    EXPECT_NE(errors.back().find(std::string("; ") + s.reason + "; every result file written"), std::string::npos)
        << errors.back();
    // Rmax 10 in steps of 0.1 gives 100 intervals, hence 101 rows with R = 0. final.iff has one
    // row for each of the 96 Q values. run.gr has 103 lines: the 101 rows after a line with dG and
    // a blank one.
    EXPECT_EQ(splitLines(project.read("final.gr")).size(), 101u);
    EXPECT_EQ(splitLines(project.read("final.iff")).size(), 96u);
    EXPECT_EQ(splitLines(project.read("run.gr")).size(), 103u);
}

// The keys start with a space for the "press any key" page, so that the second key reaches the run
// itself. The thermalising counts are NMCS / 100 rounded down: 2000 gives 20, 150 gives 1 and 99
// gives 0. The cases with r raise NMCS to 100000 to leave the key time to act. The length 9 is the
// space and four pairs of bytes; without it the string would end at the first zero byte. Test
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Program, Scenarios,
    ::testing::Values(
        Scenario{"ReachingNMCS", {}, "", 1, "Starting new MC calculations on: data.iff\n", "NMCS reached"},
        Scenario{"QuitAfterBanner", {}, " q", 0, "Thermalising ... 20 accepted steps.", "q was pressed"},
        Scenario{"UppercaseQuits", {}, " Q", 0, "Thermalising ... 20 accepted steps.", "q was pressed"},
        Scenario{"UppercaseReturns", {{"NMCS", "100000"}}, " R", 1, "Steps", "r was pressed"},
        // A key without a character code is 0 and its PC scan code: Home, PgUp, PgDn and Insert are
        // G, I, Q and R, and no command.
        Scenario{"ScanCodesDoNothing", {{"NMCS", "300"}}, std::string(" \0G\0I\0Q\0R", 9), 1, "Steps", "NMCS reached"},
        Scenario{"Return", {{"NMCS", "100000"}}, " r", 1, "Rmax = 10    dR = 0.1    nG = 100", "r was pressed"},
        Scenario{"NoPass", {{"NMCS", "0"}}, "", 1, "Thermalising ... 0 accepted steps.", "NMCS reached"},
        Scenario{"ThermalisingOneStep", {{"NMCS", "150"}}, "", 1, "Thermalising ... 1 accepted steps.", "NMCS reached"},
        Scenario{"NoThermalisation", {{"NMCS", "99"}}, "", 1, "Thermalising ... 0 accepted steps.", "NMCS reached"},
        Scenario{
            "Constrained", {{"Key_to_use_constrain", "1"}}, "", 1, "Qmax = 10    dQ = 0.1    nQ = 95", "NMCS reached"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Program, WithoutPassesTheResultIsTheStartState) {
    Project project(Changes{{"NMCS", "0"}});
    project.run();
    const auto start = gColumn(project.read("start.gr"));
    const auto final = gColumn(project.read("final.gr"));
    // Must stop the test on a mismatch, because the loop below indexes both columns by the length
    // of the first.
    ASSERT_EQ(start.size(), final.size());
    // The tolerance is absolute near zero and relative for large values: 1e-5 at G = 0, 1e-4 at G
    // = -9. Both files hold rounded text, so exact equality is not asked for.
    for (size_t i = 0; i < start.size(); ++i) EXPECT_NEAR(final[i], start[i], 1e-5 * (1 + std::fabs(start[i])));
}

// Two projects are needed: a second run in the first directory would find run.gr and continue from
// it. Equality also means that the random sequence repeats and that no time or directory name gets
// into the files.
TEST(Program, IdenticalRunsWriteIdenticalFiles) {
    Project first, second;
    first.run();
    second.run();
    for (const char* name : RESULT_FILES) EXPECT_EQ(first.read(name), second.read(name)) << name;
}

TEST(Program, ContinuesAtTheOldResolution) {
    Project project;
    project.run();
    // Read before the second run, which replaces the file. The later comparison shows that the
    // continuation moved on and did not just write the old state back.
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
    // iniText starts again from the sample values, so changes given to the constructor would have
    // to be repeated here. With dR = 0.05 the grid has 10 / 0.05 = 200 intervals and 201 rows.
    project.write("run.ini", iniText({{"dR", "0.05"}}));
    const VexoResult second = project.run();
    EXPECT_EQ(second.exitStatus, 1);
    EXPECT_NE(second.out.find("Changing resolution !"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("nG = 200"), std::string::npos);
    EXPECT_EQ(splitLines(project.read("final.gr")).size(), 201u);
}

// The first run is unconstrained and leaves a G(R) that need not follow the line below Rdown; the
// continuation has to bring those points onto it.
TEST(Program, ConstraintHoldsInAContinuation) {
    Project project;
    project.run();
    project.write("run.ini", iniText({{"Key_to_use_constrain", "1"}, {"Rdown", "2.5"}}));
    project.run();
    const auto g = gColumn(project.read("final.gr"));
    // Rdown 2.5 at dR 0.1 covers points 1 to 25. Point 0 is left out: the line is 0 there, and so
    // would be the relative tolerance.
    for (int i = 1; i <= 25; ++i) {
        // The line is G = -4 * pi * ro0 * R with the fixture's ro0; at i = 10, R is 1 and G about
        // -0.2677.
        const double line = -4 * 3.141592654 * 0.0213 * (i * 0.1);
        EXPECT_NEAR(g[i], line, 1e-5 * std::fabs(line)) << "point " << i;
    }
}

TEST(Program, SigtermEndsLikeQuitAndTheRunContinues) {
    // Far more steps than the run can take before the signal, so that NMCS does not end it first.
    Project project(Changes{{"NMCS", "100000000"}});
    VexoRun run;
    run.dir = project.path();
    run.args = {"run.ini"};
    run.signalAfterOutput = SIGTERM;
    run.signalWhenMatched = "\n[0-9]+ +[0-9]+ +[-0-9.]+ ";  // a progress line: the loop runs
    const VexoResult stopped = runVexo(run);
    // The shell's convention for a process ended by a signal, here 128 + 15 = 143, though the
    // program exits by itself after writing its files.
    EXPECT_EQ(stopped.exitStatus, 128 + SIGTERM) << stopped.out << stopped.err;
    expectResultFiles(project, true);
    EXPECT_EQ(splitLines(project.read("run.gr")).size(), 103u);

    // A small NMCS lets the continuation finish; with the first value it would go on far too long.
    project.write("run.ini", iniText({{"NMCS", "200"}}));
    const VexoResult next = project.run();
    EXPECT_EQ(next.exitStatus, 1);
    EXPECT_NE(next.out.find("Using old resolution !"), std::string::npos);
}

// The changes go into the INI text first and the files are written afterwards, so a run.ini or
// data.iff given in files wins over the project's own.
struct Refusal {
    const char* name;
    std::map<std::string, std::string> changes;
    const char* shown;
    // Files written over the project's before the run (a name to a text).
    std::map<std::string, std::string> files = {};
};

// The small data set with the Q of one line changed.
std::string dataWithQ(int line, const char* Q) {
    std::vector<std::string> lines = splitLines(modelFofQ());
    std::string& changed = lines[static_cast<std::size_t>(line - 1)];
    // Keeps the rest of the line from its first space on, so Q must start the line and be followed
    // by a space.
    changed = std::string(Q) + changed.substr(changed.find(' '));
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// The project's INI file with the line of one key deleted.
std::string iniWithoutLine(const std::string& key) {
    std::string text;
    // The prefix test includes the space after the key, so a longer key that starts with the same
    // letters would stay.
    for (const std::string& line : splitLines(iniText()))
        if (line.rfind(key + " ", 0) != 0) text += line + "\n";
    return text;
}

std::string reversedData() {
    std::vector<std::string> lines = splitLines(modelFofQ());
    std::string text;
    for (auto l = lines.rbegin(); l != lines.rend(); ++l) text += *l + "\n";
    return text;
}

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, EndWithAMessageAndNoFile) {
    const Refusal& r = GetParam();
    Project project(r.changes);
    // Has to follow the constructor, which would otherwise write its own data.iff and run.ini over
    // these.
    for (const auto& [name, text] : r.files) project.write(name, text);
    const std::string temp = project.exists("run.gr") ? project.read("run.gr") : "";
    const VexoResult result = project.run();
    EXPECT_EQ(result.exitStatus, 2) << result.out << result.err;
    EXPECT_NE(result.out.find(r.shown), std::string::npos) << result.out;
    // run.gr is not in this list because some cases put one there themselves; it is compared with
    // its earlier text instead.
    for (const char* name : {"start.gr", "final.gr", "final.iff"}) EXPECT_FALSE(project.exists(name)) << name;
    EXPECT_EQ(project.exists("run.gr") ? project.read("run.gr") : "", temp) << "the temp G(R) file as it was";
    // A refusal must not leave the lock behind, where the next start would come upon it.
    EXPECT_FALSE(project.exists("run.gr.lock"));
}

// In TooManyRPoints 1500 / 0.1 asks for 15000 points, and in TinyGrid 0.15 / 0.1 leaves a single
// interval. Rdown 9.85 is refused although it lies below Rmax 10. In TempGrRowMissing the step is
// 0.1, as between the later rows, not the 0.2 between the first two. "./run.ini" shows that
// another spelling of a path is still recognised as the same file.
INSTANTIATE_TEST_SUITE_P(
    Program, Refusals,
    ::testing::Values(
        Refusal{"TooManyRPoints", {{"Rmax", "1500"}}, "Too much points for G(R) !\n\nAdjust Rmax or dR"},
        Refusal{"MissingData", {{"Name_of_input_file", "none.iff"}}, "Could not find input file: none.iff"},
        Refusal{"NegativeStep", {{"dR", "-0.1"}}, "dR = -0.1"}, Refusal{"ZeroKappa", {{"kappa", "0"}}, "kappa = 0"},
        Refusal{"TinyGrid", {{"Rmax", "0.15"}}, "nG = 1"},
        Refusal{"RdownBeyondTheGrid", {{"Key_to_use_constrain", "1"}, {"Rdown", "9.85"}}, "Rdown = 9.85"},
        Refusal{"ZeroWeights", {{"lambda", "0"}, {"miu", "0"}, {"gamma", "0"}, {"delta", "0"}}, "lambda = 0"},
        // A value that would leave every later one 0.
        Refusal{"ValueNotItsWholeToken", {{"NMCS", "2e5"}}, "pair 10 `NMCS`: line 15 holds \"2e5\", not an integer"},
        Refusal{"DeletedLine",
                {},
                "pair 10 `NMCS`: line 16 holds \"0.05\", not an integer",
                {{"run.ini", iniWithoutLine("dR")}}},
        // Values the walk cannot run with.
        Refusal{"NegativeMisfitWeight", {{"lambda", "-10"}}, "lambda = -10 cannot be used"},
        Refusal{"NegativeNoiseWeight", {{"miu", "-1"}}, "miu = -1 cannot be used"},
        Refusal{"NegativeSumRuleWeight", {{"gamma", "-1"}}, "gamma = -1 cannot be used"},
        Refusal{"NegativeNormWeight", {{"delta", "-1"}}, "delta = -1 cannot be used"},
        Refusal{"ZeroDensity", {{"ro0", "0"}}, "ro0 = 0 cannot be used"},
        Refusal{"NegativeDensity", {{"ro0", "-0.02"}}, "ro0 = -0.02 cannot be used"},
        Refusal{"ZeroStartStep", {{"dG_start", "0"}}, "dG_start = 0 cannot be used"},
        Refusal{"NegativeNMCS", {{"NMCS", "-1"}}, "NMCS = -1 cannot be used"},
        // Data whose Q the transforms would misread.
        Refusal{"QRunsDownwards", {}, "do not increase: line 2 holds Q = 9.9", {{"data.iff", reversedData()}}},
        Refusal{"QNotEquallySpaced",
                {},
                "are not equally spaced: line 40 holds Q = 4.47",
                {{"data.iff", dataWithQ(40, "4.47")}}},
        // A temp G(R) file that is there but cannot be continued from.
        Refusal{"TempGrStepNotPositive", {}, "dG = 0 is not positive", {{"run.gr", "0\n\n0 0\n0.1 1\n0.2 2\n"}}},
        Refusal{"TempGrRowMissing",
                {},
                "line 4 holds R = 0.2 where its step puts 0.1",
                {{"run.gr", "0.05\n\n0 0\n0.2 1\n0.3 2\n0.4 3\n"}}},
        Refusal{"TempGrCutShort", {}, "fewer than two (R, G) pairs", {{"run.gr", "0.05\n\n0 0\n"}}},
        // A result file that would overwrite an input.
        Refusal{"TempGrIsTheDataFile", {{"Name_of_temp_GR_file", "data.iff"}}, "is the data file data.iff"},
        Refusal{"TempGrIsTheIniFile", {{"Name_of_temp_GR_file", "./run.ini"}}, "is the INI file run.ini"},
        Refusal{"TempGrInAMissingDirectory",
                {{"Name_of_temp_GR_file", "none/run.gr"}},
                "cannot be written in none: No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Program, HeaderLineInTheDataIsExplainedOnStderr) {
    Project project;
    project.write("data.iff", "# Q F\n" + modelFofQ());
    const VexoResult result = project.run();
    EXPECT_EQ(result.exitStatus, 2);
    // Standard output keeps its general message about too many points, while the explanation goes
    // to standard error; the checks below look for the data file's name there.
    EXPECT_NE(result.out.find("Too much points in the file: data.iff !"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("vexo: "), std::string::npos);
    EXPECT_NE(result.err.find("data.iff"), std::string::npos) << result.err;
    expectResultFiles(project, false);
}

TEST(Program, UnreadableTempFileIsRefusedNotReplaced) {
    Project project;
    project.write("run.gr", "0.05\n\n0 0\n0.1 abc\n");
    const VexoResult result = project.run();
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.out.find("run.gr"), std::string::npos) << result.out;
    // The text must survive byte for byte. Taking an unreadable file for a missing one would start
    // a new calculation and replace whatever state it held.
    EXPECT_EQ(project.read("run.gr"), "0.05\n\n0 0\n0.1 abc\n");
    EXPECT_FALSE(project.exists("final.gr"));
}

}  // namespace

}  // namespace vexo
