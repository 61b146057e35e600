// The runs as calculations in threads of the scan against the same runs as
// vexo processes: the same files, the same table, and the same stops.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "library_runner.h"
#include "replicas.h"
#include "run_score.h"
#include "runner.h"
#include "scan_plan.h"
#include "scan_runs.h"
#include "scan_table.h"
#include "scan_test.h"
#include "text_files.h"

namespace scan {
namespace {

namespace fs = std::filesystem;

// The files a length leaves that must not depend on how it ran.
const std::vector<const char*> resultFiles = {"start.gr",    "final.gr", "final.iff",
                                              runTempGrFile, "lengths",  exitStatusFile};

class InProcess : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        writeTextFile(dir / "model.ini", modelIni);
    }

    ScanPlan plan(const std::string& name, const std::vector<std::string>& weights, Folding folding) const {
        ScanPlan plan;
        plan.dir = dir / name;
        plan.ini = readIni(dir / "model.ini");
        plan.data = readData(dir / "model.iff");
        plan.weight = iniLambda;
        plan.weightTexts = weights;
        plan.folding = folding;
        // Every run continued twice: the later lengths continue from the temp G(R) file.
        plan.settling = {0, 2};
        return plan;
    }

    static RunnerOptions runner(bool inProcess) {
        RunnerOptions options;
        options.inProcess = inProcess;
        options.vexo = VEXO_BINARY;
        options.jobs = 3;
        return options;
    }

    // A run directory of its own with the INI changed as given.
    fs::path runDir(const std::string& name, const std::string& from, const std::string& to) const {
        std::string ini = std::string(modelIni).replace(std::string(modelIni).find(from), from.size(), to);
        const fs::path run = dir / name;
        fs::create_directories(run);
        writeTextFile(run / runIniFile, ini);
        fs::copy_file(dir / "model.iff", run / "model.iff");
        return run;
    }
};

std::string tableOf(const ScanPlan& plan) {
    std::vector<WeightRow> rows = scoreAll(plan);
    return formatTable(rows, "lambda", choiceFor(plan, rows), plan.folding);
}

TEST_F(InProcess, AScanWritesTheSameFilesAndTableAsOneOfVexoProcesses) {
    for (Folding folding : {Folding::evenOdd, Folding::topBands}) {
        // The grid grows past an end that holds the lowest score, as it would with vexo.
        ScanPlan processes = plan("processes", {"1", "30", "3000"}, folding);
        ScanPlan threads = plan("threads", {"1", "30", "3000"}, folding);
        preparePlan(processes, VEXO_BINARY);
        preparePlan(threads, VEXO_BINARY);
        ASSERT_TRUE(runExtendingGrid(processes, runner(false), 1));
        ASSERT_TRUE(runExtendingGrid(threads, runner(true), 1));
        EXPECT_EQ(threads.weightTexts, processes.weightTexts);
        const std::string table = tableOf(processes);
        EXPECT_EQ(tableOf(threads), table);
        EXPECT_EQ(table.find(" - "), std::string::npos) << table;
        EXPECT_NE(table.find("chosen"), std::string::npos) << table;
        for (const scan::Run& run : plannedRuns(processes)) {
            const fs::path twin = threads.dir / "runs" / run.dir.filename();
            EXPECT_EQ(readLengthScores(run.dir).size(), 3u) << run.dir;
            for (const char* file : resultFiles) {
                EXPECT_EQ(readTextFile(twin / file), readTextFile(run.dir / file)) << twin / file;
                EXPECT_EQ(fs::status(twin / file).permissions(), fs::status(run.dir / file).permissions())
                    << twin / file;
            }
        }
        // The log says how the last length ended, in vexo's own words.
        const fs::path first = threads.dir / "runs" / plannedRuns(threads).front().dir.filename();
        const std::string log = readTextFile(first / stderrFile);
        EXPECT_NE(log.find("of 300 accepted steps in"), std::string::npos) << log;
        EXPECT_NE(log.find("NMCS reached; every result file written"), std::string::npos) << log;
        EXPECT_NE(readTextFile(first / stdoutFile).find("Continuing previous MC calculations on: data.iff"),
                  std::string::npos);
        fs::remove_all(processes.dir);
        fs::remove_all(threads.dir);
    }
}

// The replicas run through the same runner: their spread is the same either way.
TEST_F(InProcess, ReplicasGiveTheSameSpreadAsVexoProcesses) {
    std::string sigma[2];
    for (bool inProcess : {false, true}) {
        ScanPlan final = plan(inProcess ? "threads" : "processes", {"30"}, Folding::evenOdd);
        preparePlan(final, VEXO_BINARY);
        const fs::path finalDir = final.dir / "final";
        prepareRunDir(finalDir, iniWithWeight(final, "30", runDataFile, runTempGrFile), final.data);
        ASSERT_TRUE(runAll({finalDir}, runner(inProcess)));
        ReplicaOutcome outcome = runReplicas(final, finalDir, 4, 7, runner(inProcess));
        ASSERT_TRUE(outcome.written);
        sigma[inProcess] = readTextFile(finalDir / sigmaFile);
    }
    EXPECT_EQ(sigma[1], sigma[0]);
}

// What a run that cannot go says: the same table reason as vexo's.
TEST_F(InProcess, RefusesAsVexoDoesWithTheSameReason) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
    };
    const RunGrid grid{0.1, 100, 2};
    for (const Case& c : std::vector<Case>{{"rdown-outside", "Rdown     2.5", "Rdown     25"},
                                           {"negative-lambda", "lambda    10", "lambda    -1"},
                                           {"no-data", "model.iff", "missing.iff"},
                                           {"bad-integer", "NMCS      300", "NMCS      3x0"}}) {
        const fs::path vexoRun = runDir(std::string(c.name) + "-vexo", c.from, c.to);
        const fs::path ownRun = runDir(std::string(c.name) + "-own", c.from, c.to);
        ASSERT_TRUE(runAll({vexoRun}, runner(false)));
        ASSERT_TRUE(runAll({ownRun}, runner(true)));
        EXPECT_EQ(readTextFile(ownRun / exitStatusFile), "2\n") << c.name;
        const RunScore vexo = scoreRun(vexoRun, grid, {}, 1), own = scoreRun(ownRun, grid, {}, 1);
        EXPECT_EQ(own.reason, vexo.reason) << c.name;
        EXPECT_NE(own.reason.find("failed: "), std::string::npos) << own.reason;
        EXPECT_FALSE(fs::exists(ownRun / "final.gr")) << c.name;
        EXPECT_FALSE(fs::exists(ownRun / "start.gr")) << c.name;
    }
}

// A run longer than anyone waits for: stopped at the end of a pass, as vexo by SIGTERM.
class InProcessStop : public InProcess {
protected:
    fs::path longRun(const std::string& name) const { return runDir(name, "NMCS      300", "NMCS      100000000"); }

    static bool walking(const fs::path& run) {
        std::error_code error;
        return fs::exists(run / stdoutFile, error) &&
               readTextFile(run / stdoutFile).find("Starting new MC") != std::string::npos;
    }

    // The stopped length's files and status: a whole state, as vexo writes it.
    static void expectStoppedWithFiles(const fs::path& run) {
        EXPECT_EQ(readTextFile(run / exitStatusFile), "143\n") << run;
        for (const char* file : {"start.gr", "final.gr", "final.iff", "model.gr"})
            EXPECT_TRUE(fs::exists(run / file)) << run / file;
        const std::string log = readTextFile(run / stderrFile);
        EXPECT_NE(log.find("stopped by SIGTERM; every result file written"), std::string::npos) << log;
    }
};

TEST_F(InProcessStop, ASignalStopsEveryRunUnderWayWithItsFilesAndStartsNoOther) {
    const std::vector<fs::path> runs = {longRun("a"), longRun("b"), longRun("c")};
    // The signal must reach the runner's wait and no other thread of this
    // test: it is blocked here before the thread that sends it starts.
    sigset_t term, before;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, &before);
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        for (int i = 0; i < 6000 && !(walking(runs[0]) && walking(runs[1])); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sent = true;
        kill(getpid(), SIGTERM);
    });
    RunnerOptions options = runner(true);
    options.jobs = 2;
    const bool finished = runAll(runs, options);
    sender.join();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(sent);
    EXPECT_FALSE(finished);
    for (const fs::path& run : {runs[0], runs[1]}) {
        expectStoppedWithFiles(run);
        const RunScore score = scoreRun(run, {0.1, 100, 2}, {}, 291);
        EXPECT_TRUE(score.stopped) << score.reason;
        EXPECT_EQ(score.reason, "stopped by signal 15");
    }
    EXPECT_FALSE(fs::exists(runs[2] / exitStatusFile));
    EXPECT_FALSE(fs::exists(runs[2] / stdoutFile));
}

TEST_F(InProcessStop, ARunPastItsTimeLimitIsStoppedWithItsFilesAndTheLimitNoted) {
    const fs::path run = longRun("limited");
    RunnerOptions options = runner(true);
    options.timeLimit = 0.3;
    ASSERT_TRUE(runAll({run}, options));
    expectStoppedWithFiles(run);
    EXPECT_EQ(readTextFile(run / runTimeLimitFile), "0.3\n");
    EXPECT_EQ(scoreRun(run, {0.1, 100, 2}, {}, 291).reason, "stopped at the run time limit of 0.3 s");
}

TEST_F(InProcessStop, AStopBeforeTheWalkWritesNoResultFile) {
    const fs::path run = longRun("early");
    const std::atomic<bool> stop{true};
    EXPECT_EQ(runLengthInProcess(run, stop), 143);
    for (const char* file : {"start.gr", "final.gr", "final.iff", "model.gr"}) EXPECT_FALSE(fs::exists(run / file));
}

}  // namespace
}  // namespace scan
