// vexo-scan as a user runs it, on a small model case: with a stand-in for vexo
// that can also fail or wait to be stopped, and with vexo itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/process_lock.h"
#include "runner.h"
#include "scan_lock.h"
#include "scan_stop.h"
#include "scan_test.h"
#include "shared_result.h"
#include "text_files.h"

namespace scan {
namespace {

namespace fs = std::filesystem;

class ScanCase : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        writeTextFile(dir / "model.ini", modelIni);
    }

    // Runs vexo-scan in the case directory; its output goes to log. The
    // scan's machinery is tested with the even and odd folds, whose runs are
    // fewer and whose names the tests know, unless the folds are given.
    int scan(std::vector<std::string> args, const char* vexo = FAKE_VEXO) {
        bool given = false;
        for (const std::string& a : args) given = given || a == "--folds" || a == "--collect";
        if (!given) args.insert(args.end(), {"--folds", "even-odd"});
        return scanAsGiven(args, vexo);
    }
    int scanAsGiven(std::vector<std::string> args, const char* vexo = FAKE_VEXO) {
        args.insert(args.begin(), {VEXO_SCAN, "--vexo", vexo});
        return waitFor(startProgram(args, dir, log()));
    }
    fs::path log() const { return dir / "scan.log"; }
    // A scan that did not reach the state a test waits for is stopped, with
    // its runs, rather than left running past the test.
    void stopAndFail(pid_t pid) {
        kill(pid, SIGTERM);
        waitFor(pid);
        FAIL() << "the scan did not get there: " << readTextFile(log());
    }
    std::string table(const char* scanDir) const { return readTextFile(dir / scanDir / "scan-table.txt"); }
    std::string tableRow(const char* scanDir, const std::string& weight) const {
        std::istringstream rows(table(scanDir));
        for (std::string row; std::getline(rows, row);) {
            std::istringstream fields(row);
            std::string first;
            if (fields >> first && first == weight) return row;
        }
        return "no row for " + weight;
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

TEST_F(ScanCase, GivesTheSameTableWhateverTheRunsAtOnceAndFromItsOwnDirectory) {
    ASSERT_EQ(scan({"model.ini", "-j", "1", "-d", "one"}), 0) << readTextFile(log());
    ASSERT_EQ(scan({"model.ini", "-j", "4", "-d", "four", "--final"}), 0) << readTextFile(log());
    EXPECT_NE(readTextFile(log()).find("final run with lambda"), std::string::npos) << readTextFile(log());
    EXPECT_EQ(table("one"), table("four"));
    ASSERT_EQ(scan({"--collect", "four"}), 0) << readTextFile(log());
    EXPECT_EQ(table("one"), table("four"));

    // The default grid: the INI's lambda times 0.1 .. 300; all scored, one chosen.
    std::vector<std::string> rows = lines(table("one"));
    ASSERT_EQ(rows.size(), 9u);
    for (const char* weight : {"1", "3", "10", "30", "100", "300", "1000", "3000"})
        EXPECT_EQ(tableRow("one", weight).find(" - "), std::string::npos) << tableRow("one", weight);
    EXPECT_NE(table("one").find("chosen"), std::string::npos);
    std::string chosenIni = readTextFile(dir / "one" / "chosen.ini");
    EXPECT_NE(chosenIni.find("Name_of_input_file    model.iff"), std::string::npos);
    if (VEXO_SCAN_FIGURE) {
        EXPECT_TRUE(fs::exists(dir / "one" / "scan-score.svg"));
        EXPECT_TRUE(fs::exists(dir / "one" / "scan-score.png"));
    }

    // Each fold's data file holds exactly the even or the odd pairs of the data.
    std::vector<std::string> data = lines(readTextFile(dir / "model.iff"));
    std::vector<std::string> even = lines(readTextFile(dir / "one/runs/lambda-10-even/data.iff"));
    std::vector<std::string> odd = lines(readTextFile(dir / "one/runs/lambda-10-odd/data.iff"));
    ASSERT_EQ(even.size() + odd.size(), data.size());
    for (std::size_t i = 0; i < data.size(); ++i) EXPECT_EQ(i % 2 ? odd[i / 2] : even[i / 2], data[i]) << i;
    EXPECT_NE(readTextFile(dir / "one/runs/lambda-10-odd/run.ini").find("lambda    10\n"), std::string::npos);

    // The final run: all the data, the chosen weight.
    EXPECT_EQ(readTextFile(dir / "four/final/data.iff"), readTextFile(dir / "model.iff"));
    EXPECT_TRUE(fs::exists(dir / "four/final/final.gr"));
}

TEST_F(ScanCase, TopBandsFitAllButTheTopPointsAndChooseTheLowestScore) {
    // The default folds.
    ASSERT_EQ(scanAsGiven({"model.ini", "--values", "1,10,100", "-d", "bands", "--final"}), 0) << readTextFile(log());
    std::vector<std::string> data = lines(readTextFile(dir / "model.iff"));
    for (int band = 1; band <= 3; ++band) {
        fs::path run = dir / "bands" / "runs" / ("lambda-10-band" + std::to_string(band));
        std::vector<std::string> fitted = lines(readTextFile(run / "data.iff"));
        // The fit is the data less its top points, in the data's own order.
        ASSERT_LT(fitted.size(), data.size()) << band;
        for (std::size_t i = 0; i < fitted.size(); ++i) EXPECT_EQ(fitted[i], data[i]) << band << " " << i;
    }
    EXPECT_LT(lines(readTextFile(dir / "bands/runs/lambda-10-band3/data.iff")).size(),
              lines(readTextFile(dir / "bands/runs/lambda-10-band1/data.iff")).size());
    EXPECT_NE(table("bands").find("chi2.band3"), std::string::npos) << table("bands");
    EXPECT_NE(readTextFile(log()).find("chosen, the lowest score: lambda"), std::string::npos) << readTextFile(log());
    // The terminal gets the summary, which fits 100 columns (but for the test directory's long paths, kept
    // whole); the file keeps every column.
    for (const std::string& line : lines(readTextFile(log())))
        if (line.find(dir.string()) == std::string::npos) {
            EXPECT_LE(line.size(), 100u) << line;
        }
    EXPECT_NE(readTextFile(log()).find("seconds  note"), std::string::npos) << readTextFile(log());
    EXPECT_EQ(readTextFile(log()).find("chi2.band1"), std::string::npos) << readTextFile(log());
    // The lowest score is the choice, on one row.
    EXPECT_NE(table("bands").find("lowest, chosen"), std::string::npos) << table("bands");
    // The plan keeps its folds: collecting it scores the same runs.
    const std::string before = table("bands");
    ASSERT_EQ(scan({"--collect", "bands"}), 0) << readTextFile(log());
    EXPECT_EQ(table("bands"), before);

    // A plan written before there was a choice of folds has the even and odd ones.
    ASSERT_EQ(scan({"model.ini", "--folds", "even-odd", "--values", "1,10", "-d", "old"}), 0) << readTextFile(log());
    const std::string evenOdd = table("old");
    std::string plan = readTextFile(dir / "old" / "scan-plan.txt");
    ASSERT_NE(plan.find("folding even-odd\n"), std::string::npos) << plan;
    writeTextFile(dir / "old" / "scan-plan.txt", plan.erase(plan.find("folding even-odd\n")));
    ASSERT_EQ(scan({"--collect", "old"}), 0) << readTextFile(log());
    EXPECT_EQ(table("old"), evenOdd);
}

// The data carried beyond Qmax by the first shell's form: by the scan itself, or by vexo-import with its
// .measured file beside them. No weight is scored on the form's points.
TEST_F(ScanCase, ExtendedDataAreScoredOnTheirMeasuredPointsOnly) {
    const std::vector<std::string> measured = lines(readTextFile(dir / "model.iff"));
    ASSERT_EQ(scanAsGiven({"model.ini", "--values", "1,10", "-d", "bands", "--extend-high-q", "1.5", "--final"}), 0)
        << readTextFile(log());
    const std::string said = readTextFile(log());
    EXPECT_NE(said.find("--extend-high-q 1.5: added 150 points of the first shell's form up to Q 18"),
              std::string::npos)
        << said;
    const std::vector<std::string> data = lines(readTextFile(dir / "bands/data.iff"));
    ASSERT_EQ(data.size(), measured.size() + 150);
    for (std::size_t i = 0; i < measured.size(); ++i) ASSERT_EQ(data[i], measured[i]) << i;
    EXPECT_NE(readTextFile(dir / "bands/scan-plan.txt").find("measured 291\n"), std::string::npos);
    // Each band trains on the measured points below it and its own fit's form up to the same last Q, on the
    // data's grid: never on the band's measured values, nor on the form fitted to them.
    for (int band = 1; band <= 3; ++band) {
        const std::vector<std::string> fitted =
            lines(readTextFile(dir / "bands/runs" / ("lambda-10-band" + std::to_string(band)) / "data.iff"));
        ASSERT_EQ(fitted.size(), data.size()) << band;
        const std::size_t below = measured.size() - static_cast<std::size_t>(std::lround(band * 290 / 12.0));
        for (std::size_t i = 0; i < fitted.size(); ++i) {
            double Q = 0, F = 0, dataQ = 0, dataF = 0;
            std::istringstream(fitted[i]) >> Q >> F;
            std::istringstream(data[i]) >> dataQ >> dataF;
            EXPECT_NEAR(Q, dataQ, 1e-6) << band << " " << i;
            if (i < below) {
                EXPECT_EQ(fitted[i], data[i]) << band << " " << i;
            } else if (i == below) {
                EXPECT_NE(F, dataF) << band << " " << i;
            }
        }
    }
    // The final run has every point; a collection scores the same points.
    EXPECT_EQ(readTextFile(dir / "bands/final/data.iff"), readTextFile(dir / "bands/data.iff"));
    EXPECT_NE(readTextFile(dir / "bands/final/result.gr")
                  .find("# beyond Qmax: the data's points after the first 291 of 441 are the first shell's form"),
              std::string::npos);
    const std::string before = table("bands");
    ASSERT_EQ(scan({"--collect", "bands"}), 0) << readTextFile(log());
    EXPECT_EQ(table("bands"), before);

    // The same data as vexo-import writes them: the .measured file tells the scan. Even-odd folds take their
    // parity of every point.
    fs::copy_file(dir / "bands/data.iff", dir / "model.iff", fs::copy_options::overwrite_existing);
    writeTextFile(dir / "model.iff.measured", "# from vexo-import\nmeasured_points = 291\nfactor = 1.5\n");
    ASSERT_EQ(scan({"model.ini", "--values", "1,10", "-d", "parity"}), 0) << readTextFile(log());
    EXPECT_NE(readTextFile(log()).find("the data's points beyond the first 291 are the first shell's form"),
              std::string::npos)
        << readTextFile(log());
    EXPECT_EQ(lines(readTextFile(dir / "parity/runs/lambda-10-even/data.iff")).size(), 221u);
    EXPECT_EQ(lines(readTextFile(dir / "parity/runs/lambda-10-odd/data.iff")).size(), 220u);
    EXPECT_EQ(tableRow("parity", "10").find(" - "), std::string::npos) << table("parity");
    // Extended once already: the scan does not extend them again.
    EXPECT_EQ(scan({"model.ini", "--values", "1,10", "-d", "twice", "--extend-high-q", "1.5"}), 1);
    EXPECT_NE(readTextFile(log()).find("the data are extended already"), std::string::npos) << readTextFile(log());
}

TEST_F(ScanCase, ExtendHighQAutoScansWithAndWithoutTheFormAndKeepsTheLowerScore) {
    ASSERT_EQ(scanAsGiven({"model.ini", "--values", "1,10", "-d", "a", "--extend-high-q", "auto", "--final"}), 0)
        << readTextFile(log());
    const std::string said = readTextFile(log());
    EXPECT_NE(said.find("--extend-high-q auto: the data with 150 points of the first shell's form up to 1.5 x Qmax"),
              std::string::npos)
        << said;
    const std::size_t verdict = said.find("--extend-high-q auto: lowest held-out score ");
    ASSERT_NE(verdict, std::string::npos) << said;
    // Both scans are kept; the final run is the chosen one's, on its own data.
    EXPECT_EQ(lines(readTextFile(dir / "a/data.iff")).size(), 441u);
    EXPECT_EQ(lines(readTextFile(dir / "a/without-high-q/data.iff")).size(), 291u);
    const bool with = said.find("chosen with it", verdict) != std::string::npos;
    EXPECT_NE(said.find(with ? "chosen with it" : "chosen without it", verdict), std::string::npos) << said;
    const fs::path chosen = with ? dir / "a" : dir / "a/without-high-q";
    EXPECT_EQ(readTextFile(chosen / "final/data.iff"), readTextFile(chosen / "data.iff"));
    EXPECT_TRUE(fs::exists(chosen / "chosen.ini"));
    const fs::path other = with ? dir / "a/without-high-q" : dir / "a";
    EXPECT_FALSE(fs::exists(other / "chosen.ini"));
    EXPECT_NE(readTextFile(other / "scan-table.txt").find("lowest"), std::string::npos);
    // Only a scan that runs can choose: emitted runs are scored elsewhere.
    EXPECT_EQ(scan({"model.ini", "--emit", "-d", "e", "--extend-high-q", "auto"}), 2);
}

TEST_F(ScanCase, ReportsAFailingRunWithItsReasonAndScoresTheOthers) {
    ASSERT_EQ(scan({"model.ini", "--values", "100,13,1", "-d", "s"}), 0) << readTextFile(log());
    std::string failed = tableRow("s", "13");
    EXPECT_NE(failed.find("even: failed: Too much points for G(R) ! (vexo: fake refusal of lambda 13)"),
              std::string::npos)
        << failed;
    EXPECT_NE(failed.find("odd: failed: Too much points"), std::string::npos) << failed;
    for (const char* weight : {"1", "100"}) EXPECT_EQ(tableRow("s", weight).find(" - "), std::string::npos);
    EXPECT_NE(table("s").find("chosen"), std::string::npos);

    // A vexo that cannot be started fails every run the same way.
    fs::path notVexo = dir / "not-vexo";
    writeTextFile(notVexo, "not a program\n");
    fs::permissions(notVexo, fs::perms::owner_all);
    EXPECT_EQ(scan({"model.ini", "--values", "1,10", "-d", "bad"}, notVexo.c_str()), 1);
    EXPECT_NE(tableRow("bad", "10").find("even: exit status 127: cannot run"), std::string::npos)
        << tableRow("bad", "10");
}

TEST_F(ScanCase, EmitsJobsThatRunByHandGiveTheSameTableOnCollect) {
    // An emitted run runs one length and the grid stays as given: so too here.
    ASSERT_EQ(scan({"model.ini", "--values", "1,10,100", "-d", "here", "--continuations", "0", "--extensions", "0"}), 0)
        << readTextFile(log());
    ASSERT_EQ(scan({"model.ini", "--values", "1,10,100", "-d", "there", "--emit"}), 0) << readTextFile(log());
    EXPECT_FALSE(fs::exists(dir / "there/scan-table.txt"));
    std::vector<std::string> jobs = lines(readTextFile(dir / "there/jobs.txt"));
    ASSERT_EQ(jobs.size(), 6u);
    EXPECT_NE(readTextFile(dir / "there/jobs.slurm").find("#SBATCH --array=1-6\n"), std::string::npos);
    // A run left over from an earlier attempt must not be continued.
    writeTextFile(dir / "there/runs/lambda-10-even/run.gr", "0.05\n\n0     0\n0.1     99\n");
    for (const std::string& job : jobs) {
        ASSERT_EQ(waitFor(startProgram({"/bin/sh", "-c", job}, dir, dir / "job.log")), 0) << job;
    }
    ASSERT_EQ(scan({"--collect", "there"}), 0) << readTextFile(log());
    EXPECT_EQ(table("there"), table("here"));
    EXPECT_NE(readTextFile(dir / "there/scan-times.txt").find("lambda-100-odd"), std::string::npos);
}

TEST_F(ScanCase, ReplicasOfTheFinalRunGiveTheSpreadOfGBesideFinalGr) {
    ASSERT_EQ(scan({"model.ini", "--values", "10,100", "-d", "s", "--final", "--replicas", "3"}), 0)
        << readTextFile(log());
    ASSERT_EQ(scan({"model.ini", "--values", "10,100", "-d", "again", "--final", "--replicas", "3", "-j", "1"}), 0);
    std::string sigma = readTextFile(dir / "s/final/final-sigma.gr");
    EXPECT_EQ(sigma, readTextFile(dir / "again/final/final-sigma.gr"));
    std::vector<std::string> finalGr = lines(readTextFile(dir / "s/final/final.gr")), rows = lines(sigma);
    ASSERT_EQ(rows.size(), finalGr.size());
    bool spread = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::istringstream row(rows[i]), finalRow(finalGr[i]);
        double R, G, s, finalR, finalG;
        ASSERT_TRUE(row >> R >> G >> s && finalRow >> finalR >> finalG) << rows[i];
        EXPECT_DOUBLE_EQ(R, finalR);
        EXPECT_NEAR(G, finalG, 1e-9 * (1 + std::fabs(finalG)));
        spread = spread || s > 0;
    }
    EXPECT_TRUE(spread);
    // Each replica: the final run's INI, the data's Q, an F of its own.
    std::string data = readTextFile(dir / "s/final/data.iff");
    for (const char* replica : {"replica-1", "replica-2", "replica-3"}) {
        fs::path run = dir / "s/replicas" / replica;
        EXPECT_EQ(readTextFile(run / "run.ini"), readTextFile(dir / "s/final/run.ini")) << replica;
        std::vector<std::string> points = lines(readTextFile(run / "data.iff")), given = lines(data);
        ASSERT_EQ(points.size(), given.size()) << replica;
        EXPECT_EQ(points[5].substr(0, points[5].find(' ')), given[5].substr(0, given[5].find(' ')));
        EXPECT_NE(readTextFile(run / "data.iff"), data);
    }
    EXPECT_NE(readTextFile(dir / "s/replicas/replica-1/data.iff"), readTextFile(dir / "s/replicas/replica-2/data.iff"));

    EXPECT_NE(scan({"model.ini", "--replicas", "3"}), 0);  // only with --final
    EXPECT_FALSE(fs::exists(dir / "model-scan"));
}

TEST_F(ScanCase, StopsOnCtrlCEndingTheRunsUnderWayAndScoringTheFinishedOnes) {
    // One run at a time, the waiting run last: all others are over when it starts.
    pid_t pid = startProgram({VEXO_SCAN, "--vexo", FAKE_VEXO, "model.ini", "--values", "1,10,77", "-j", "1", "-d", "s",
                              "--folds", "even-odd"},
                             dir, log());
    fs::path waiting = dir / "s/runs/lambda-77-even/waiting";
    for (int i = 0; i < 6000 && !fs::exists(waiting); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!fs::exists(waiting)) return stopAndFail(pid);
    kill(pid, SIGINT);
    EXPECT_EQ(waitFor(pid), 130) << readTextFile(log());
    std::string stopped = tableRow("s", "77");
    EXPECT_NE(stopped.find("even: stopped by signal 15"), std::string::npos) << stopped;
    EXPECT_NE(stopped.find("odd: not run"), std::string::npos) << stopped;
    for (const char* weight : {"1", "10"}) EXPECT_EQ(tableRow("s", weight).find(" - "), std::string::npos);
    EXPECT_NE(readTextFile(log()).find("scan stopped"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "s/chosen.ini"));
}

// Every way of stopping a scan while its runs are under way leaves no choice,
// whatever an earlier scan of the directory chose: the terminal's Ctrl-C to
// the scan's whole process group, and a stop that reaches its runs but not
// the scan (a batch system's, say), after which a choice would be among the
// weights that happened to be over.
TEST_F(ScanCase, AScanStoppedAnyWayWhileItsRunsAreUnderWayChoosesNothing) {
    struct Case {
        const char* name;
        void (*stop)(pid_t scan);
        const char* says;
    };
    for (const Case& c : std::vector<Case>{
             {"Ctrl-C at the terminal", [](pid_t scan) { kill(-scan, SIGINT); },
              "scan stopped: the runs under way were ended"},
             {"the runs stopped from elsewhere",
              [](pid_t scan) { std::system(("pkill -TERM -P " + std::to_string(scan)).c_str()); },
              "scan incomplete: runs were stopped or killed by a signal that the scan did not send"},
         }) {
        fs::remove_all(dir / "s");  // the waiting runs of the case before
        ASSERT_EQ(scan({"model.ini", "--values", "1,10", "-d", "s"}), 0) << readTextFile(log());
        ASSERT_TRUE(fs::exists(dir / "s/chosen.ini"));
        pid_t pid = startProgram({VEXO_SCAN, "--vexo", FAKE_VEXO, "model.ini", "--values", "1,77", "-j", "2", "-d", "s",
                                  "--folds", "even-odd", "--extensions", "0"},
                                 dir, log(), true);
        const auto waiting = [&] {
            return fs::exists(dir / "s/runs/lambda-77-even/waiting") &&
                   fs::exists(dir / "s/runs/lambda-77-odd/waiting");
        };
        for (int i = 0; i < 6000 && !waiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!waiting()) return stopAndFail(pid);
        c.stop(pid);
        EXPECT_EQ(waitFor(pid), 130) << c.name << "\n" << readTextFile(log());
        const std::string out = readTextFile(log());
        EXPECT_FALSE(fs::exists(dir / "s/chosen.ini")) << c.name;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.name << "\n" << out;
        EXPECT_NE(out.find("no weight chosen; to choose among those over:"), std::string::npos) << c.name << "\n"
                                                                                                << out;
        EXPECT_NE(out.find("lambda with runs not run or not over: 77\n"), std::string::npos) << c.name << "\n" << out;
        EXPECT_EQ(table("s").find("chosen"), std::string::npos) << c.name << "\n" << table("s");
    }
}

// A stop that comes while no run is under way (the scan scoring its runs or
// adding a weight) is taken by the scan, not by the runner: the runner's next
// call must still start nothing new and end what it started.
TEST_F(ScanCase, AStopBetweenTheRunnersCallsEndsItsNextOne) {
    const fs::path run = dir / "run";
    fs::create_directories(run);
    fs::copy_file(dir / "model.iff", run / "data.iff");
    std::string ini = modelIni;
    ini.replace(ini.find("model.iff"), 9, "data.iff").replace(ini.find("model.gr"), 8, "run.gr");
    writeTextFile(run / "run.ini", ini.replace(ini.find("lambda    10"), 12, "lambda    77"));  // waits for a stop
    pid_t child = fork();
    if (child == 0) {
        recordStops();
        raise(SIGINT);
        const bool alive = recordedStop() == SIGINT;
        RunnerOptions options;
        options.vexo = FAKE_VEXO;
        const bool finished = runAll({run}, options);
        endStopForwarding();
        _exit(alive && !finished ? 0 : 1);
    }
    int status = -1;
    for (int i = 0; i < 2000 && waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(child, &status, WNOHANG) == 0) {
        std::system(("pkill -KILL -P " + std::to_string(child)).c_str());  // the waiting run
        kill(child, SIGKILL);
        waitFor(child);
        FAIL() << "the runner's call after the stop went on";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Ended by the runner's SIGTERM: handled (143), or before the run could install its handler, as a slow
    // (sanitized) start lets happen.
    const std::string ended = readTextFile(run / "exit-status");
    EXPECT_TRUE(ended == "143\n" || ended == "signal 15\n") << ended;
}

// result.gr beside the final run's files: its header says where it came from
// and names the checks' warnings, and numpy.loadtxt reads it as it is.
TEST_F(ScanCase, SharesTheFinalResultInAFileThatLoadtxtReads) {
    // Twice the model's density: the data imply the model's, and the choice lies at the top of a grid kept as given.
    writeTextFile(dir / "dense.ini", std::string(modelIni).replace(std::string(modelIni).find("ro0       0.0213"), 16,
                                                                   "ro0       0.0426"));
    ASSERT_EQ(scan({"dense.ini", "--values", "1,3", "--extensions", "0", "-d", "s", "--final", "--replicas", "3"}), 0)
        << readTextFile(log());
    const std::string out = readTextFile(log());
    const std::size_t before = out.find("warning: the slope of the direct transform");
    EXPECT_LT(before, out.find("#     lambda")) << out;  // before the runs, and again in the summary
    EXPECT_NE(out.find("warning: the slope of the direct transform", before + 1), std::string::npos) << out;
    EXPECT_NE(out.find("warning: the chosen lambda 3 lies at the high end"), std::string::npos) << out;
    EXPECT_LT(out.find("result to share:"), out.find((dir / "s/final/result.gr").string())) << out;

    const std::string text = readTextFile(dir / "s/final/result.gr");
    std::vector<std::string> header;
    std::vector<std::vector<double>> rows;
    for (const std::string& line : lines(text)) {
        if (line.rfind("#", 0) == 0) {
            ASSERT_TRUE(rows.empty()) << "a header line among the rows: " << line;
            header.push_back(line);
            continue;
        }
        std::istringstream fields(line);
        std::vector<double> row;
        for (std::string field; fields >> field;) {
            char* end = nullptr;
            row.push_back(std::strtod(field.c_str(), &end));
            ASSERT_EQ(*end, '\0') << line;
        }
        ASSERT_EQ(row.size(), 5u) << line;
        rows.push_back(row);
    }
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header.back(), "# R G sigma_noise sigma_total g");
    const std::vector<std::string> items = {"# vexo-scan ",
                                            "# date: ",
                                            "# INI file: " + (dir / "dense.ini").string(),
                                            "# data file: " + (dir / "model.iff").string(),
                                            "# grid of lambda (extensions included): 1 3",
                                            "# folds: even-odd",
                                            "# chosen: lambda 3, ",
                                            "# Rdown: 2.5 A",
                                            "# final run: NMCS 300, ",
                                            "# replicas: 3 ",
                                            "# warning data-density: ",
                                            "# warning grid-end: "};
    for (const std::string& item : items) {
        bool found = false;
        for (const std::string& line : header) found = found || line.rfind(item, 0) == 0;
        EXPECT_TRUE(found) << item << "\n" << text;
    }
    // The columns: final.gr's R, G and g, final-sigma.gr's sigma (its total is its noise when it has three columns).
    std::vector<std::string> finalGr = lines(readTextFile(dir / "s/final/final.gr"));
    std::vector<std::string> sigma = lines(readTextFile(dir / "s/final/final-sigma.gr"));
    ASSERT_EQ(rows.size(), finalGr.size());
    ASSERT_EQ(rows.size(), sigma.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::istringstream g(finalGr[i]), s(sigma[i]);
        double R, G, difference, gOfR, sR, sG, noise;
        ASSERT_TRUE(g >> R >> G >> difference >> gOfR && s >> sR >> sG >> noise) << i;
        double total = noise;
        s >> total;
        EXPECT_EQ(rows[i][0], R);
        EXPECT_EQ(rows[i][1], G);
        EXPECT_EQ(rows[i][2], noise);
        EXPECT_EQ(rows[i][3], total);
        EXPECT_NEAR(rows[i][4], gOfR, 1e-5 * (1 + std::fabs(gOfR))) << i;
    }

    // Without replicas the sigma columns are nan, and the header says why.
    ASSERT_EQ(scan({"model.ini", "--values", "1,10,100", "-d", "plain", "--final"}), 0) << readTextFile(log());
    const std::string plain = readTextFile(dir / "plain/final/result.gr");
    EXPECT_NE(plain.find("# replicas: none (no --replicas)\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("# sigma noise, sigma total: nan, no --replicas\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\n0.1 "), std::string::npos) << plain;
    for (const std::string& line : lines(plain))
        if (line[0] != '#') {
            EXPECT_NE(line.find(" nan nan "), std::string::npos) << line;
        }
    // No final run, no result.gr.
    EXPECT_FALSE(fs::exists(dir / "s/result.gr"));
}

// The line of the log that holds a command for the shell, from its first word on.
std::string pastedHint(const std::string& log, const std::string& command) {
    for (const std::string& line : lines(log))
        if (std::size_t at = line.find(command); at != std::string::npos) return line.substr(at);
    return "no hint " + command;
}

// A stopped scan chooses nothing, whatever it chose before in the directory,
// and says which weights are over; a collection chooses only when every
// weight is over or when told to choose among those that are. Its hint runs
// as printed, whatever the directory is named.
TEST_F(ScanCase, AStoppedScanChoosesNothingAndACollectionOnlyWhenEveryWeightIsOver) {
    const std::string name = "s $(touch x)";
    ASSERT_EQ(scan({"model.ini", "--values", "1,10", "-d", name}), 0) << readTextFile(log());
    const fs::path chosen = dir / name / "chosen.ini";
    ASSERT_TRUE(fs::exists(chosen));

    // lambda 77 waits until it is stopped: both of its runs are under way, and stopped, when the scan is.
    pid_t pid = startProgram(
        {VEXO_SCAN, "--vexo", FAKE_VEXO, "model.ini", "--values", "1,77", "-j", "2", "-d", name, "--folds", "even-odd"},
        dir, log());
    const auto waiting = [&] {
        return fs::exists(dir / name / "runs/lambda-77-even/waiting") &&
               fs::exists(dir / name / "runs/lambda-77-odd/waiting");
    };
    for (int i = 0; i < 6000 && !waiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!waiting()) return stopAndFail(pid);
    kill(pid, SIGTERM);
    EXPECT_EQ(waitFor(pid), 130) << readTextFile(log());
    const std::string stopped = readTextFile(log());
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_NE(stopped.find("lambda with every run over: 1\n"), std::string::npos) << stopped;
    EXPECT_NE(stopped.find("lambda with runs not run or not over: 77\n"), std::string::npos) << stopped;
    EXPECT_NE(tableRow(name.c_str(), "77").find("even: stopped by signal 15; odd: stopped by signal 15"),
              std::string::npos)
        << table(name.c_str());
    EXPECT_EQ(table(name.c_str()).find("chosen"), std::string::npos) << table(name.c_str());

    // A stopped run is not over: the collection refuses to choose, and a choice left in the directory goes.
    writeTextFile(chosen, "a choice of an earlier scan\n");
    EXPECT_EQ(scan({"--collect", name}), 3) << readTextFile(log());
    EXPECT_NE(readTextFile(log()).find("lambda still missing (runs not run or not over): 77\n"), std::string::npos)
        << readTextFile(log());
    EXPECT_FALSE(fs::exists(chosen));

    // The stopped scan's hint, pasted into a shell, collects the directory named in it with --partial.
    const std::string hint = pastedHint(stopped, "vexo-scan --collect");
    const std::string script = std::string("vexo-scan() { '") + VEXO_SCAN + "' \"$@\"; }; " + hint;
    EXPECT_EQ(waitFor(startProgram({"/bin/bash", "-c", script}, dir, dir / "hint.log")), 0)
        << hint << "\n"
        << readTextFile(dir / "hint.log");
    EXPECT_NE(readTextFile(dir / "hint.log").find("chosen among the others (--partial)"), std::string::npos)
        << readTextFile(dir / "hint.log");
    EXPECT_TRUE(fs::exists(chosen));
    EXPECT_NE(tableRow(name.c_str(), "1").find("lowest, chosen"), std::string::npos) << table(name.c_str());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        EXPECT_NE(entry.path().filename(), "x") << hint;
}

// One scan at a time in a directory: a second one, of whatever mode, is
// refused with the first one's id and touches nothing; a lock left by a
// process that has ended is taken over with a note.
TEST_F(ScanCase, RefusesASecondScanOfItsDirectoryAndTakesOverALockLeftByAnEndedOne) {
    ASSERT_EQ(scan({"model.ini", "--values", "1,10", "-d", "s", "--emit"}), 0) << readTextFile(log());
    const fs::path lockFile = dir / "s" / scanLockFile;
    EXPECT_FALSE(fs::exists(lockFile));
    writeTextFile(dir / "s/runs/lambda-1-even/mark", "left as it was\n");
    {
        vexo::ProcessLock held;
        ASSERT_EQ(vexo::takeProcessLock(lockFile.string(), held).result, vexo::LockResult::taken);
        const std::string byUs = "is in use by process " + std::to_string(getpid());
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"model.ini", "--values", "1,10", "-d", "s"},
                                                   {"model.ini", "--values", "1,10", "-d", "s", "--emit"},
                                                   {"--collect", "s"},
                                                   {"--collect", "s", "--partial", "--final"}}) {
            EXPECT_EQ(scan(args), 1) << args.back() << readTextFile(log());
            EXPECT_NE(readTextFile(log()).find("vexo-scan: the scan directory " + (dir / "s").string() + " " + byUs),
                      std::string::npos)
                << readTextFile(log());
        }
        EXPECT_EQ(readTextFile(dir / "s/runs/lambda-1-even/mark"), "left as it was\n");
        EXPECT_FALSE(fs::exists(dir / "s/scan-table.txt"));
    }

    pid_t ended = fork();
    if (ended == 0) _exit(0);
    waitFor(ended);
    writeTextFile(lockFile, std::to_string(ended) + "\n");
    EXPECT_EQ(scan({"--collect", "s"}), 3) << readTextFile(log());
    EXPECT_NE(readTextFile(log()).find("vexo-scan: the lock file " + lockFile.string() + " was left by process " +
                                       std::to_string(ended) + ", which has ended: taken over"),
              std::string::npos)
        << readTextFile(log());
    EXPECT_TRUE(fs::exists(dir / "s/scan-table.txt"));
    EXPECT_FALSE(fs::exists(lockFile));
}

// The example's model liquid has no atom pairs closer than about 3 A; the
// rule puts Rdown just below, and every run gets the constraint.
TEST_F(ScanCase, RdownAutoTurnsTheConstraintOnInEveryRun) {
    ASSERT_EQ(scan({"model.ini", "--values", "1,10", "--rdown", "auto", "-d", "r"}), 0) << readTextFile(log());
    EXPECT_NE(readTextFile(log()).find("--rdown auto: Rdown = "), std::string::npos) << readTextFile(log());
    for (const char* run : {"lambda-1-even", "lambda-10-odd"}) {
        const std::string ini = readTextFile(dir / "r/runs" / run / "run.ini");
        EXPECT_NE(ini.find("Key_to_use_constrain    1"), std::string::npos) << ini;
        const std::size_t at = ini.find("Rdown     ");
        ASSERT_NE(at, std::string::npos) << ini;
        const double rdown = std::stod(ini.substr(at + 10));
        EXPECT_GT(rdown, 2.4) << ini;
        EXPECT_LT(rdown, 3.1) << ini;
    }
}

TEST_F(ScanCase, WithVexoGivesTheSameTableWhateverTheRunsAtOnce) {
    ASSERT_EQ(scan({"model.ini", "--values", "1,10,100", "-j", "1", "-d", "one"}, VEXO_BINARY), 0)
        << readTextFile(log());
    ASSERT_EQ(scan({"model.ini", "--values", "1,10,100", "-j", "4", "-d", "four"}, VEXO_BINARY), 0)
        << readTextFile(log());
    EXPECT_EQ(table("one"), table("four"));
    for (const char* weight : {"1", "10", "100"})
        EXPECT_EQ(tableRow("one", weight).find(" - "), std::string::npos) << tableRow("one", weight);
}

// A batch system's stop reaches every process of the job: the scan, which
// passes one SIGTERM on to each run, and each run itself. A run takes the
// two as one stop and still writes every file, so the job can go on.
TEST_F(ScanCase, ABatchStopOfTheWholeJobLeavesEveryRunWithItsFiles) {
    const std::string longRuns =
        std::string(modelIni).replace(std::string(modelIni).find("NMCS      300"), 13, "NMCS      100000000");
    writeTextFile(dir / "long.ini", longRuns);
    pid_t pid = startProgram(
        {VEXO_SCAN, "--vexo", VEXO_BINARY, "long.ini", "--values", "1,10", "-j", "4", "-d", "b", "--folds", "even-odd"},
        dir, log());
    const std::vector<std::string> runs = {"lambda-1-even", "lambda-1-odd", "lambda-10-even", "lambda-10-odd"};
    const auto allStarted = [&] {
        for (const std::string& run : runs)
            if (!fs::exists(dir / "b/runs" / run / "start.gr")) return false;
        return true;
    };
    for (int i = 0; i < 6000 && !allStarted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!allStarted()) return stopAndFail(pid);
    // The runs first, then the scan, which forwards its stop to them at once.
    // The scan is held meanwhile, and the runs are given time to end: their
    // ends and its stop then wait for it together, as when a batch system
    // stops the whole job and the last runs end with the stop.
    kill(pid, SIGSTOP);
    const int runsStopped = std::system(("pkill -TERM -P " + std::to_string(pid)).c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
    ASSERT_EQ(runsStopped, 0);
    EXPECT_EQ(waitFor(pid), 130) << readTextFile(log());
    for (const std::string& run : runs) {
        const fs::path runDir = dir / "b/runs" / run;
        EXPECT_EQ(readTextFile(runDir / "exit-status"), "143\n") << run;
        for (const char* file : {"final.gr", "final.iff", "run.gr"}) EXPECT_TRUE(fs::exists(runDir / file)) << run;
    }
}

// The weights in the first column of a table, in its order.
std::vector<std::string> tableWeights(const std::string& table) {
    std::vector<std::string> weights;
    for (const std::string& row : lines(table)) {
        std::istringstream fields(row);
        std::string first;
        if (fields >> first && first[0] != '#') weights.push_back(first);
    }
    return weights;
}

TEST_F(ScanCase, ContinuesEachRunUntilItsScoreSettlesOrTheLimit) {
    // Each length's drift of G(R): the third length repeats the second, so a run settles after three lengths;
    // lambda 55 turns its drift over at every length and never settles.
    setenv("FAKE_VEXO_DRIFT", "0.2,0.05", 1);
    int status = scan({"model.ini", "--values", "1,55", "--extensions", "0", "--continuations", "4", "--tolerance",
                       "0.01", "-d", "s", "--final"});
    unsetenv("FAKE_VEXO_DRIFT");
    ASSERT_EQ(status, 0) << readTextFile(log());
    std::string settled = tableRow("s", "1"), restless = tableRow("s", "55");
    EXPECT_NE(settled.find("  900         900"), std::string::npos) << settled;  // three lengths of NMCS 300
    EXPECT_EQ(settled.find("not settled"), std::string::npos) << settled;
    EXPECT_NE(restless.find(" 1500        1500"), std::string::npos) << restless;  // the first and four more
    EXPECT_NE(restless.find("even: not settled; odd: not settled"), std::string::npos) << restless;
    // The final run is as long as the chosen weight's runs.
    EXPECT_NE(readTextFile(log()).find("final run with lambda 55: 1500 accepted steps"), std::string::npos)
        << readTextFile(log());
}

TEST_F(ScanCase, ExtendsTheGridPastAnEndHoldingTheLowestScoreUpToItsLimit) {
    // The stand-in's score is lowest near lambda 100.
    struct Case {
        const char* values;
        const char* extensions;
        std::vector<std::string> weights;
        bool chosenAtHighEnd;
    };
    const std::vector<Case> cases = {
        {"1,3", "3", {"1", "3", "9", "27", "81"}, true},
        {"1,3", "5", {"1", "3", "9", "27", "81", "243"}, false},
        {"1000,3000", "3", {"37.037", "111.111", "333.333", "1000", "3000"}, false},
        {"1,3", "0", {"1", "3"}, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(scan({"model.ini", "--values", c.values, "--extensions", c.extensions, "-d", "s"}), 0)
            << readTextFile(log());
        EXPECT_EQ(tableWeights(table("s")), c.weights) << c.values << " " << c.extensions;
        std::string chosen;
        for (const std::string& row : lines(table("s")))
            if (row.find("chosen") != std::string::npos) chosen = row;
        EXPECT_EQ(chosen.find("(at the high end of the grid)") != std::string::npos, c.chosenAtHighEnd) << chosen;
        EXPECT_EQ(chosen.find("(at the low end"), std::string::npos) << chosen;
        fs::remove_all(dir / "s");
    }
}

// Every path of the jobs is quoted: names that a shell would take apart run as
// they are, and a control character, which no quoting keeps on its line, is
// refused before anything is written.
TEST_F(ScanCase, EmitsJobsThatRunWhateverTheDirectoryIsNamedOrRefusesTheName) {
    const std::vector<std::string> quoted = {
        "a b", "it's", "$(touch injected)", "`touch injected`", "x; touch injected", "\"q\" \\ *"};
    for (const std::string& name : quoted) {
        ASSERT_EQ(scan({"model.ini", "--values", "1,10", "-d", name, "--emit"}), 0) << name << readTextFile(log());
        for (const std::string& job : lines(readTextFile(dir / name / "jobs.txt")))
            ASSERT_EQ(waitFor(startProgram({"/bin/sh", "-c", job}, dir, dir / "job.log")), 0) << job;
        setenv("SLURM_ARRAY_TASK_ID", "4", 1);
        int slurm = waitFor(startProgram({"/bin/sh", (dir / name / "jobs.slurm").string()}, dir, dir / "job.log"));
        unsetenv("SLURM_ARRAY_TASK_ID");
        EXPECT_EQ(slurm, 0) << name << readTextFile(dir / "job.log");
        EXPECT_EQ(scan({"--collect", name}), 0) << name << readTextFile(log());
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
            EXPECT_NE(entry.path().filename(), "injected") << name;
    }
    // The hints, pasted into a shell, name the directory and run nothing of its name.
    const std::string name = "hint $(touch injected) 'q'";
    ASSERT_EQ(scan({"model.ini", "--values", "1,10", "-d", name, "--emit"}), 0) << readTextFile(log());
    const fs::path scanDir = dir / name;
    const std::string emitted = readTextFile(log());
    const std::string stubs =
        "parallel() { cat >/dev/null && echo ran; }; sbatch() { echo \"$1\"; }; vexo-scan() { echo \"$2\"; }; ";
    for (const auto& [command, named] :
         std::vector<std::pair<std::string, std::string>>{{"parallel <", "ran\n"},
                                                          {"sbatch ", (scanDir / "jobs.slurm").string() + "\n"},
                                                          {"vexo-scan --collect ", scanDir.string() + "\n"}}) {
        const std::string hint = pastedHint(emitted, command);
        EXPECT_EQ(waitFor(startProgram({"/bin/bash", "-c", stubs + hint}, dir, dir / "hint.log")), 0) << hint;
        EXPECT_EQ(readTextFile(dir / "hint.log"), named) << hint;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        EXPECT_NE(entry.path().filename(), "injected");
    for (const std::string& name : {std::string("a\nb"), std::string("a\rb"), std::string("a\x7f")}) {
        EXPECT_EQ(scan({"model.ini", "--values", "1,10", "-d", name, "--emit"}), 1) << name;
        EXPECT_NE(readTextFile(log()).find("holds a control character"), std::string::npos) << readTextFile(log());
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
}

TEST_F(ScanCase, CollectChoosesWhileWeightsAreMissingOnlyWithPartial) {
    ASSERT_EQ(scan({"model.ini", "--values", "1,10,100", "-d", "s", "--emit"}), 0) << readTextFile(log());
    std::vector<std::string> jobs = lines(readTextFile(dir / "s/jobs.txt"));
    for (std::size_t i = 0; i < 3; ++i)  // both runs of lambda 1, the even one of lambda 10
        ASSERT_EQ(waitFor(startProgram({"/bin/sh", "-c", jobs[i]}, dir, dir / "job.log")), 0) << jobs[i];
    EXPECT_EQ(scan({"--collect", "s"}), 3);
    EXPECT_NE(readTextFile(log()).find("lambda still missing (runs not run or not over): 10 100"), std::string::npos)
        << readTextFile(log());
    EXPECT_EQ(table("s").find("chosen"), std::string::npos) << table("s");
    EXPECT_FALSE(fs::exists(dir / "s/chosen.ini"));
    EXPECT_EQ(scan({"--collect", "s", "--partial"}), 0) << readTextFile(log());
    EXPECT_NE(tableRow("s", "1").find("lowest, chosen"), std::string::npos) << table("s");
    EXPECT_NE(tableRow("s", "10").find("odd: not run"), std::string::npos) << table("s");
    EXPECT_NE(scan({"model.ini", "--partial"}), 0);  // only with --collect
}

TEST_F(ScanCase, StopsARunPastItsTimeLimitAndScoresTheOthers) {
    // lambda 77 waits for a signal.
    ASSERT_EQ(scan({"model.ini", "--values", "1,77", "--extensions", "0", "--run-time-limit", "0.5", "-d", "s"}), 0)
        << readTextFile(log());
    std::string stopped = tableRow("s", "77");
    EXPECT_NE(stopped.find("even: stopped at the run time limit of 0.5 s; odd: stopped at the run time limit"),
              std::string::npos)
        << stopped;
    EXPECT_NE(tableRow("s", "1").find("lowest, chosen"), std::string::npos) << table("s");
}

TEST_F(ScanCase, RefusesWhatItCannotScan) {
    writeTextFile(dir / "zero.ini",
                  std::string(modelIni).replace(std::string(modelIni).find("lambda    10"), 12, "lambda    0"));
    EXPECT_EQ(scan({"zero.ini"}), 1);
    EXPECT_NE(readTextFile(log()).find("vexo-scan: the INI's lambda is 0"), std::string::npos) << readTextFile(log());
    EXPECT_EQ(scan({"missing.ini"}), 1);
    EXPECT_NE(readTextFile(log()).find("vexo-scan: cannot read missing.ini"), std::string::npos);
    EXPECT_EQ(scan({}), 2);
}

// A list given before the INI file ends at its last comma: the INI file
// after it is not taken for one more weight.
TEST_F(ScanCase, TakesItsOptionsBeforeOrAfterTheIniFile) {
    ASSERT_EQ(scan({"--values", "1,10", "model.ini", "-d", "before", "--emit"}), 0) << readTextFile(log());
    ASSERT_EQ(scan({"--factors", "0.1,1", "model.ini", "-d", "factors", "--emit"}), 0) << readTextFile(log());
    ASSERT_EQ(scan({"model.ini", "-d", "after", "--values", "1,10", "--emit"}), 0) << readTextFile(log());
    EXPECT_EQ(readTextFile(dir / "before" / "scan-plan.txt"), readTextFile(dir / "after" / "scan-plan.txt"));
    EXPECT_EQ(readTextFile(dir / "before" / "scan-plan.txt"), readTextFile(dir / "factors" / "scan-plan.txt"));
}

TEST_F(ScanCase, RefusesAWrongUsageWithStatusTwoSayingWhatIsWanted) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{
             {{"model.ini", "-j", "0"}, "--jobs: 0 is not a positive number"},
             {{"model.ini", "--values", "1,0"}, "--values: 0 is not a positive number"},
             {{"model.ini", "--factors", "1,x"}, "--factors: x is not a positive number"},
             {{"model.ini", "--tolerance", "-1"}, "--tolerance: -1 is not a number of 0 or more"},
             {{"model.ini", "--run-time-limit", "nan"}, "--run-time-limit: nan is not a positive number"},
             {{"model.ini", "--values", "1", "10"}, "not expected: 10"},
         }) {
        EXPECT_EQ(scan(c.args), 2) << c.message;
        EXPECT_NE(readTextFile(log()).find(c.message), std::string::npos) << readTextFile(log());
    }
}

}  // namespace
}  // namespace scan
