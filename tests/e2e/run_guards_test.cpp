// What guards a run's results end to end: two stop signals of any kinds are
// one stop, a file size limit ends in status 3 with the old state intact,
// the leftovers of a killed run are cleared or taken over at the next start,
// and one directory holds one running vexo's results.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "e2e/project.h"

namespace vexo {

namespace {

namespace fs = std::filesystem;

std::string signalName(int signal) { return std::string("SIG") + sigabbrev_np(signal); }

struct SignalPair {
    int first;
    int second;
};

// Batch systems and parents send two, not always of one kind, and not at
// one moment: whatever the pair and the gap, the run stops once and writes
// its files, with the status of one of the two.
TEST(RunGuards, TwoStopSignalsOfAnyKindsAreOneStop) {
    const SignalPair pairs[] = {{SIGTERM, SIGINT},  {SIGINT, SIGTERM}, {SIGHUP, SIGTERM}, {SIGXCPU, SIGTERM},
                                {SIGTERM, SIGXCPU}, {SIGQUIT, SIGHUP}, {SIGXFSZ, SIGINT}, {SIGTERM, SIGTERM}};
    for (const SignalPair& pair : pairs) {
        for (const double gap : {0.0, 0.001, 0.005}) {
            Project project(Changes{{"NMCS", "1000000"}});
            VexoRun run = project.runOf();
            run.signalAfterOutput = pair.first;
            run.signalWhenMatched = PROGRESS_LINE;
            run.secondSignal = pair.second;
            run.secondSignalGapSeconds = gap;
            const std::string context =
                signalName(pair.first) + " then " + signalName(pair.second) + " " + std::to_string(gap) + " s later";
            const VexoResult result = runVexo(run);
            // Two that are both pending when the run is next scheduled come
            // in the system's order, not the sender's.
            EXPECT_TRUE(result.exitStatus == 128 + pair.first || result.exitStatus == 128 + pair.second)
                << context << ": status " << result.exitStatus << result.err;
            EXPECT_TRUE(allResultFiles(project)) << context;
            expectWholeFiles(project, context);
            EXPECT_EQ(temporaryFiles(project.path()), std::vector<std::string>{}) << context;
        }
    }
}

struct ShellResult {
    int status;
    std::string out;
    std::string err;
};

// The streams go to a directory of their own: the project's may be one that
// takes no file.
ShellResult runInShell(const Project& project, const std::string& command) {
    const ScratchDir streams;
    const std::string line = "cd '" + project.path().string() + "' && { " + command + "; } </dev/null >'" +
                             (streams.path() / "out").string() + "' 2>'" + (streams.path() / "err").string() + "'";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), streams.read("out"), streams.read("err")};
}

// A file size limit (`ulimit -f`) raises SIGXFSZ at the first result file:
// the run stops, every file it can write is written, none is half written,
// the state it would continue from is the old one, and the status says that
// files are missing.
TEST(RunGuards, AFileSizeLimitEndsInStatus3WithTheOldStateIntact) {
    Project project(Changes{{"NMCS", "300"}});
    ASSERT_EQ(runVexo(project.runOf()).exitStatus, 1);
    const std::string state = project.read("run.gr");
    const ShellResult limited = runInShell(project, "ulimit -f 1 && exec '" VEXO_BINARY "' run.ini >/dev/null");
    EXPECT_EQ(limited.status, 3) << limited.err;
    EXPECT_EQ(project.read("run.gr"), state);
    EXPECT_NE(limited.err.find("vexo: cannot write run.gr: File too large"), std::string::npos) << limited.err;
    EXPECT_EQ(temporaryFiles(project.path()), std::vector<std::string>{});
}

// Mode bits do not stop root, so as root the run is made as nobody.
std::string asAnotherUserThanRoot(const Project& project) {
    if (geteuid() != 0) return "";
    for (const auto& entry : fs::recursive_directory_iterator(project.path()))
        if (chown(entry.path().c_str(), 65534, 65534) != 0) return "";
    if (chown(project.path().c_str(), 65534, 65534) != 0) return "";
    return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

struct Protected {
    const char* name;
    void (*protect)(const Project&);
    const char* shown;
    const char* unwritten;
};

// Hours of work would be lost at the end to a result file that cannot be
// replaced or a directory that takes no file: found before the run, as the
// user who runs it.
TEST(RunGuards, WhatItsUserCannotWriteIsRefusedBeforeTheRun) {
    const Protected cases[] = {
        {"a write-protected temp G(R) file",
         [](const Project& p) {
             ASSERT_EQ(runVexo(p.runOf()).exitStatus, 1);
             fs::remove(p.path() / "final.gr");
             fs::permissions(p.path() / "run.gr",
                             fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "The result file run.gr cannot be replaced: Permission denied !", "final.gr"},
        {"a read-only directory",
         [](const Project& p) {
             fs::permissions(p.path(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
         },
         "The result file start.gr cannot be written in .: Permission denied !", "start.gr"},
    };
    for (const Protected& c : cases) {
        Project project(Changes{{"NMCS", "300"}});
        c.protect(project);
        const std::string user = asAnotherUserThanRoot(project);
        // The other user must reach the program too: a checkout under /root, say, is closed to it.
        if (geteuid() == 0 && (user.empty() || std::system((user + "test -x '" VEXO_BINARY "'").c_str()) != 0))
            GTEST_SKIP() << "no way to run the program as another user than root";
        const ShellResult result = runInShell(project, user + "'" VEXO_BINARY "' run.ini");
        EXPECT_EQ(result.status, 2) << c.name << ": " << result.err;
        EXPECT_NE(result.out.find(c.shown), std::string::npos) << c.name << ":\n" << result.out;
        EXPECT_FALSE(project.exists(c.unwritten)) << c.name;
    }
}

pid_t endedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A run killed by SIGKILL leaves its lock files and perhaps a temporary
// file: the next start takes the locks over with a note and removes the
// temporary files of ended writers, and only theirs.
TEST(RunGuards, AKilledRunsLeftoversAreTakenOverAndCleared) {
    Project project(Changes{{"NMCS", "300"}});
    const std::string ended = std::to_string(endedProcess());
    const std::string endedWriters = "vexo-temp-" + ended + "-a1b2c3";
    const std::string livingWriters = "vexo-temp-" + std::to_string(getpid()) + "-a1b2c3";
    for (const std::string& name : {endedWriters, livingWriters, std::string("vexo-temp-notes")})
        project.write(name, "0.05\n\n0     0\n0.1   0.");
    project.write("run.gr.lock", ended + "\n");
    project.write("vexo-results.lock", ended + "\n");
    const VexoResult result = runVexo(project.runOf());
    EXPECT_EQ(result.exitStatus, 1) << result.out << result.err;
    for (const char* lock : {"run.gr.lock", "vexo-results.lock"}) {
        EXPECT_NE(result.err.find(std::string("vexo: the lock file ") + lock + " was left by process " + ended +
                                  ", which has ended: taken over\n"),
                  std::string::npos)
            << result.err;
        EXPECT_FALSE(project.exists(lock)) << lock;
    }
    EXPECT_FALSE(project.exists(endedWriters));
    EXPECT_TRUE(project.exists(livingWriters)) << "its writer may still rename it";
    EXPECT_TRUE(project.exists("vexo-temp-notes")) << "not a writer's file";
}

pid_t startQuietly(const Project& project, const char* ini) {
    const pid_t child = fork();
    if (child != 0) return child;
    const int quiet = open("/dev/null", O_RDWR);
    if (quiet < 0 || chdir(project.path().c_str()) != 0) _exit(127);
    dup2(quiet, STDIN_FILENO);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execl(VEXO_BINARY, "vexo", ini, static_cast<char*>(nullptr));
    _exit(127);
}

// Two runs with different temp G(R) files in one directory would replace
// each other's final.gr, final.iff and start.gr.
TEST(RunGuards, ASecondRunInTheSameDirectoryIsRefusedNamingTheFirst) {
    Project project(Changes{{"NMCS", "100000000"}});
    project.write("other.ini", iniText({{"Name_of_temp_GR_file", "other.gr"}}));
    const pid_t first = startQuietly(project, "run.ini");
    ASSERT_GT(first, 0);
    for (int waited = 0; waited < 3000 && !project.exists("start.gr"); ++waited) usleep(10000);
    const std::string startGr = project.read("start.gr");
    const VexoResult second = runVexo(project.runOf({"other.ini"}));
    EXPECT_EQ(second.exitStatus, 2) << second.out << second.err;
    EXPECT_NE(second.out.find("Another vexo (process " + std::to_string(first) +
                              ") is running in .: its final.gr, final.iff and start.gr would be replaced !"),
              std::string::npos)
        << second.out;
    EXPECT_EQ(project.read("start.gr"), startGr);
    EXPECT_FALSE(project.exists("other.gr"));
    kill(first, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_FALSE(project.exists("vexo-results.lock"));
}

// A step far too large for the data is rejected at every trial, and the step
// adapts only at accepted moves: the walk would stand still for ever
// without a word.
TEST(RunGuards, AWalkThatAcceptsNothingSaysSoOnce) {
    Project project(Changes{{"dG_start", "1e10"}, {"NMCS", "2"}});
    VexoRun run = project.runOf();
    run.signalAfterOutput = SIGTERM;
    run.signalDelaySeconds = 1;
    const VexoResult result = runVexo(run);
    EXPECT_EQ(result.exitStatus, 128 + SIGTERM) << result.err;
    const std::string note = "vexo: no move accepted in " + std::to_string(100 * NG) +
                             " passes: the step dG = 1e+10 is likely far too large for these data (dG_start in the "
                             "INI file)\n";
    const size_t at = result.err.find(note);
    EXPECT_NE(at, std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("no move accepted", at + note.size()), std::string::npos) << "once";
}

}  // namespace

}  // namespace vexo
