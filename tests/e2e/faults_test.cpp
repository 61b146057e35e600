// Stops, kills, result paths that cannot be written and input files that
// cannot be used, end to end: whatever happens to a run, it leaves either no
// result files or whole ones, never a temp G(R) file that the next run cannot
// continue from, and every refusal is a message.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>

#include "e2e/project.h"

namespace vexo {

namespace {

namespace fs = std::filesystem;

double secondsOf(const VexoRun& run, VexoResult& result) {
    const auto started = std::chrono::steady_clock::now();
    result = runVexo(run);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// ---- Stop signals at random moments ----------------------------------------

enum Outcome { ENDED_BEFORE_THE_LOOP, STOPPED, FINISHED_FIRST, OUTCOMES };

// The one rule for every moment: a signal before the loop ends the run at
// once (no file of the run's end, start.gr whole or absent); one in the loop
// or after it stops it like q (all four files whole); one that comes too
// late finds the run finished. No temporary file is ever left.
Outcome checkEnd(const Project& project, const VexoResult& result, int signal, const std::string& context) {
    expectWholeFiles(project, context);
    EXPECT_EQ(temporaryFiles(project.path()), std::vector<std::string>{}) << context;
    if (result.exitStatus == 1) {
        EXPECT_TRUE(allResultFiles(project)) << context;
        return FINISHED_FIRST;
    }
    EXPECT_EQ(result.exitStatus, 128 + signal) << context << result.out << result.err;
    if (!project.exists("final.gr") && !project.exists("final.iff") && !project.exists("run.gr"))
        return ENDED_BEFORE_THE_LOOP;
    EXPECT_TRUE(allResultFiles(project)) << context;
    return STOPPED;
}

void expectContinuation(const Project& project, const std::string& context) {
    project.write("run.ini", iniText({{"NMCS", "200"}}));
    const VexoResult next = runVexo(project.runOf());
    EXPECT_EQ(next.exitStatus, 1) << context << next.out << next.err;
    EXPECT_NE(next.out.find("Continuing previous MC calculations on: data.iff  and  run.gr\n\nUsing old resolution !"),
              std::string::npos)
        << context << next.out;
    expectWholeFiles(project, context + ", continued");
}

struct Moment {
    const char* name;
    const char* afterOutput;  // the signal comes after this output...
    double latest;            // ...at a delay drawn up to this fraction of a whole run's time
};

// Start-up is over within the first few per cent of a run; "any time"
// reaches past its end, through the writing of the result files.
const Moment MOMENTS[] = {
    {"start-up", "", 0.05},
    {"new run set up", "Starting new MC calculations", 0.05},
    {"loop", PROGRESS_LINE, 0.5},
    {"any time", "", 1.3},
};
constexpr int DRAWS_PER_MOMENT = 4;

std::string signalName(int signal) { return std::string("SIG") + sigabbrev_np(signal); }

class StopSignals : public ::testing::TestWithParam<int> {};

TEST_P(StopSignals, AtAnyMomentLeaveNoFilesOrWholeOnesAndAStoppedLoopContinues) {
    const int signal = GetParam();
    VexoResult undisturbed;
    const double runSeconds = secondsOf(Project().runOf(), undisturbed);
    ASSERT_EQ(undisturbed.exitStatus, 1);

    std::mt19937 random(20260001u + static_cast<unsigned>(signal));
    int outcomes[OUTCOMES] = {};
    for (const Moment& moment : MOMENTS) {
        std::uniform_real_distribution<double> delay(0, moment.latest * runSeconds);
        for (int draw = 0; draw < DRAWS_PER_MOMENT; ++draw) {
            Project project;
            VexoRun run = project.runOf();
            run.signalAfterOutput = signal;
            run.signalWhenMatched = moment.afterOutput;
            run.signalDelaySeconds = delay(random);
            const std::string context = std::string(signalName(signal)) + " at " + moment.name + " + " +
                                        std::to_string(run.signalDelaySeconds) + " s";
            const Outcome outcome = checkEnd(project, runVexo(run), signal, context);
            ++outcomes[outcome];
            if (outcome == STOPPED) expectContinuation(project, context);
        }
    }
    std::cout << "[ figures  ] " << signalName(signal) << " at " << std::size(MOMENTS) * DRAWS_PER_MOMENT
              << " moments: " << outcomes[ENDED_BEFORE_THE_LOOP] << " ended the run before its loop, "
              << outcomes[STOPPED] << " stopped it and it continued, " << outcomes[FINISHED_FIRST]
              << " came after its end\n";
}

INSTANTIATE_TEST_SUITE_P(Faults, StopSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGXCPU, SIGXFSZ),
                         [](const auto& info) { return signalName(info.param); });

// ---- SIGKILL, many times over -----------------------------------------------

// A chain of runs continuing from one temp G(R) file, each killed at a
// random moment or finishing first: the file must read back whole after
// every one, and the chain go on from it.
TEST(Faults, KillsNeverLeaveATempGrThatDoesNotReadBack) {
    constexpr int KILLS = 80;
    Project project(Changes{{"NMCS", "300"}});
    VexoResult first;
    const double runSeconds = secondsOf(project.runOf(), first);
    ASSERT_EQ(first.exitStatus, 1);
    std::string temp = project.read("run.gr");
    ASSERT_TRUE(tempGrReadsBackWhole(temp, NG));

    std::mt19937 random(20260002u);
    std::uniform_real_distribution<double> delay(0, 1.2 * runSeconds);
    int killed = 0, inAWrite = 0, replaced = 0;
    for (int k = 0; k < KILLS; ++k) {
        VexoRun run = project.runOf();
        run.signalAfterOutput = SIGKILL;
        run.signalDelaySeconds = delay(random);
        const VexoResult result = runVexo(run);
        const std::string context =
            "kill " + std::to_string(k) + " at " + std::to_string(run.signalDelaySeconds) + " s";
        ASSERT_TRUE(result.exitStatus == 1 || result.exitStatus == 128 + SIGKILL) << context << result.err;
        killed += result.exitStatus == 128 + SIGKILL;
        const std::string now = project.read("run.gr");
        ASSERT_TRUE(tempGrReadsBackWhole(now, NG)) << context << ":\n" << now;
        expectWholeFiles(project, context);
        replaced += now != temp;
        temp = now;
        // A kill inside a write leaves its temporary file, never a partial result.
        for (const std::string& name : temporaryFiles(project.path())) {
            ++inAWrite;
            fs::remove(project.path() / name);
        }
    }
    const VexoResult last = runVexo(project.runOf());
    EXPECT_EQ(last.exitStatus, 1);
    EXPECT_NE(last.out.find("Continuing previous MC calculations"), std::string::npos) << last.out;
    std::cout << "[ figures  ] " << KILLS << " runs: " << killed << " killed by SIGKILL (" << inAWrite
              << " inside the writing of a file), " << KILLS - killed << " finished first; the temp G(R) file read"
              << " back whole after every one and was replaced " << replaced << " times\n";
}

// ---- Result paths that cannot be written ------------------------------------

struct Unwritable {
    const char* name;
    const char* directory;  // made in the way of a result file
    const char* shown;
};

void PrintTo(const Unwritable& u, std::ostream* os) { *os << u.name; }

class UnwritablePaths : public ::testing::TestWithParam<Unwritable> {};

// A result file that could not be replaced at the end is found before the
// run, so that its hours are never lost; nothing is written. Each holds for
// root too: no permission bit is involved.
TEST_P(UnwritablePaths, AreRefusedBeforeTheRun) {
    const Unwritable& u = GetParam();
    Project project;
    fs::create_directory(project.path() / u.directory);
    const VexoResult result = runVexo(project.runOf());
    EXPECT_EQ(result.exitStatus, 2) << result.out << result.err;
    EXPECT_NE(result.out.find(u.shown), std::string::npos) << result.out;
    for (const char* name : {"start.gr", "final.gr", "final.iff", "run.gr", "run-info.txt"})
        if (name != std::string(u.directory)) {
            EXPECT_FALSE(exists(project, name)) << name;
        }
    EXPECT_TRUE(fs::is_empty(project.path() / u.directory));
    EXPECT_EQ(temporaryFiles(project.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnwritablePaths,
    ::testing::Values(Unwritable{"FinalGrIsADirectory", "final.gr",
                                 "The result file final.gr cannot be replaced: Is a directory !\n"},
                      Unwritable{"StartGrIsADirectory", "start.gr",
                                 "The result file start.gr cannot be replaced: Is a directory !\n"},
                      Unwritable{"RunInfoIsADirectory", "run-info.txt",
                                 "The result file run-info.txt cannot be replaced: Is a directory !\n"}),
    [](const auto& info) { return std::string(info.param.name); });

const std::string LONG_NAME = std::string(300, 't') + ".gr";

// One run per temp G(R) file: a second one on it would continue the same
// state, and one of the two results would be lost.
TEST(Faults, ASecondRunOnTheSameTempGrFileIsRefusedNamingTheFirst) {
    Project project(Changes{{"NMCS", "100000000"}});
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        if (quiet < 0 || chdir(project.path().c_str()) != 0) _exit(127);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl(VEXO_BINARY, "vexo", "run.ini", static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int waited = 0; waited < 3000 && !project.exists("start.gr"); ++waited) usleep(10000);
    ASSERT_TRUE(project.exists("run.gr.lock"));
    const VexoResult second = runVexo(project.runOf());
    EXPECT_EQ(second.exitStatus, 2) << second.out << second.err;
    EXPECT_NE(second.out.find("The temp G(R) file run.gr is in use by another vexo (process " + std::to_string(first) +
                              ") !"),
              std::string::npos)
        << second.out;
    kill(first, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_TRUE(isFile(project, "run.gr")) << "the first run's state";
    EXPECT_FALSE(exists(project, "run.gr.lock"));
    VexoRun next = project.runOf();
    next.input = "\nq";
    EXPECT_EQ(runVexo(next).exitStatus, 0) << "the lock is gone with its run";
}

// ---- Input files that cannot be used ----------------------------------------

std::string binaryBytes(size_t size) {
    std::mt19937 random(20260003u);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

std::string manyPairs(int pairs, const std::string& head) {
    std::string text = head;
    for (int p = 0; p < pairs; ++p) text += std::to_string(0.1 * p) + "     0.5\n";
    return text;
}

struct BadInput {
    const char* name;
    void (*spoil)(const Project&);
    std::vector<std::string> args;
    const char* shown;   // the message on the console
    const char* detail;  // part of the "vexo: " line on standard error, or ""
};

void PrintTo(const BadInput& b, std::ostream* os) { *os << b.name; }

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, AreRefusedWithAMessageAndNoFileWritten) {
    const BadInput& b = GetParam();
    Project project;
    b.spoil(project);
    const bool tempGiven = fs::exists(project.path() / "run.gr");
    const std::string temp = fs::is_regular_file(project.path() / "run.gr") ? project.read("run.gr") : "";
    VexoRun run = project.runOf(b.args);
    const VexoResult result = runVexo(run);
    EXPECT_EQ(result.exitStatus, 2) << result.out << result.err;
    EXPECT_NE(result.out.find(b.shown), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(b.detail), std::string::npos) << result.err;
    for (const std::string& line : splitLines(result.err))
        EXPECT_EQ(line.rfind("vexo: ", 0), 0u) << "a detail line: " << result.err;
    for (const char* name : {"start.gr", "final.gr", "final.iff"}) EXPECT_FALSE(project.exists(name)) << name;
    EXPECT_EQ(project.exists("run.gr"), tempGiven);
    if (fs::is_regular_file(project.path() / "run.gr")) {
        EXPECT_EQ(project.read("run.gr"), temp) << "the temp G(R) file was changed";
    }
    const std::string banner = "( press any key to continue )\n";
    const size_t message = result.out.find(banner);
    std::cout << "[ figures  ] " << b.name << ": "
              << (message == std::string::npos ? result.out : result.out.substr(message + banner.size())) << result.err;
}

constexpr size_t HUGE_SIZE = 4u << 20;

INSTANTIATE_TEST_SUITE_P(
    Faults, BadInputs,
    ::testing::Values(
        BadInput{"IniIsADirectory",
                 [](const Project& p) { fs::create_directory(p.path() / "dir.ini"); },
                 {"dir.ini"},
                 "Could not find ini file: dir.ini\n",
                 ""},
        BadInput{"IniIsEmpty",
                 [](const Project& p) { p.write("run.ini", ""); },
                 {"run.ini"},
                 "The INI file run.ini cannot be used: it ends after pair 0 of 16 !\n",
                 ""},
        BadInput{"IniIsBinary",
                 [](const Project& p) { p.write("run.ini", binaryBytes(4096)); },
                 {"run.ini"},
                 "The INI file run.ini cannot be used: pair 3 `dR`: line ",
                 ""},
        BadInput{"IniIsAHugeToken",
                 [](const Project& p) { p.write("run.ini", std::string(HUGE_SIZE, '\0')); },
                 {"run.ini"},
                 "a token of 1048576 characters or more !\n",
                 ""},
        BadInput{"IniIsEndless", [](const Project&) {}, {"/dev/zero"}, "a token of 1048576 characters or more !\n", ""},
        BadInput{"TempGrIsADirectory",
                 [](const Project& p) { fs::create_directory(p.path() / "run.gr"); },
                 {"run.ini"},
                 "The result file run.gr cannot be replaced: Is a directory !\n",
                 ""},
        BadInput{"TempGrNameTooLong",
                 [](const Project& p) {
                     p.write("run.ini", iniText({{"Name_of_temp_GR_file", LONG_NAME}}));
                 },
                 {"run.ini"},
                 "File name too long !\n",
                 ""},
        BadInput{"DataIsADirectory",
                 [](const Project& p) {
                     fs::remove(p.path() / "data.iff");
                     fs::create_directory(p.path() / "data.iff");
                 },
                 {"run.ini"},
                 "Could not find input file: data.iff\n",
                 ""},
        BadInput{"DataIsEmpty",
                 [](const Project& p) { p.write("data.iff", ""); },
                 {"run.ini"},
                 "The input file data.iff holds fewer than two (Q, F) pairs !\n",
                 ""},
        BadInput{"DataIsBinary",
                 [](const Project& p) { p.write("data.iff", binaryBytes(4096)); },
                 {"run.ini"},
                 "Too much points in the file: data.iff !\n",
                 "vexo: input file data.iff: line 1 holds"},
        BadInput{"DataIsHuge",
                 [](const Project& p) { p.write("data.iff", manyPairs(300000, "")); },
                 {"run.ini"},
                 "Too much points in the file: data.iff !\n",
                 ""},
        BadInput{"DataIsEndless",
                 [](const Project& p) {
                     p.write("run.ini", iniText({{"Name_of_input_file", "/dev/zero"}}));
                 },
                 {"run.ini"},
                 "Too much points in the file: /dev/zero !\n",
                 "not a number"},
        BadInput{"TempGrIsEmpty",
                 [](const Project& p) { p.write("run.gr", ""); },
                 {"run.ini"},
                 "The temp G(R) file run.gr cannot be used: it holds fewer than two (R, G) pairs !\n",
                 ""},
        BadInput{"TempGrIsBinary",
                 [](const Project& p) { p.write("run.gr", binaryBytes(4096)); },
                 {"run.ini"},
                 "The temp G(R) file run.gr cannot be used: line 1 holds",
                 ""},
        BadInput{"TempGrIsHuge",
                 [](const Project& p) { p.write("run.gr", manyPairs(20000, "0.05\n\n")); },
                 {"run.ini"},
                 "The temp G(R) file run.gr cannot be used: it holds more than 15000 (R, G) pairs !\n",
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace vexo
