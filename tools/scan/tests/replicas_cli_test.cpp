// vexo-scan's replicas as a user runs them, with the stand-in for vexo, whose
// temp G(R) file counts the lengths it ran: how long the replicas run and
// what final-sigma.gr and the summary say of the two bands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scan_test.h"
#include "text_files.h"

namespace scan {
namespace {

namespace fs = std::filesystem;

using ReplicaScan = ScanTest;

// The scan's output with its wrapped lines joined again.
std::string unwrapped(const fs::path& log) {
    std::string text = readTextFile(log);
    for (std::size_t at; (at = text.find("\n  ")) != std::string::npos;) text.replace(at, 3, " ");
    return text;
}

// The lengths a run of the stand-in has run: the first number of its temp G(R) file.
int lengthsRun(const fs::path& runDir) {
    std::ifstream temp(runDir / "run.gr");
    int lengths = 0;
    return temp >> lengths ? lengths : -1;
}

TEST_F(ReplicaScan, ReplicasRunAsLongAsTheFinalRun) {
    // Each length's drift of G(R): lambda 55 turns its drift over at every
    // length, never settles and is chosen, so the final run runs five lengths.
    writeTextFile(dir / "model.ini", modelIni);
    setenv("FAKE_VEXO_DRIFT", "0.2,0.05", 1);
    int status = waitFor(startProgram(
        {VEXO_SCAN, "--vexo", FAKE_VEXO, "model.ini", "--values", "1,55", "--extensions", "0", "--continuations", "4",
         "--tolerance", "0.01", "--folds", "even-odd", "-d", "s", "--final", "--replicas", "3"},
        dir, dir / "scan.log"));
    unsetenv("FAKE_VEXO_DRIFT");
    const std::string log = unwrapped(dir / "scan.log");
    ASSERT_EQ(status, 0) << log;
    ASSERT_NE(log.find("final run with lambda 55: 1500 accepted steps"), std::string::npos) << log;
    EXPECT_EQ(lengthsRun(dir / "s/final"), 5);
    for (const char* replica : {"replica-1", "replica-2", "replica-3"})
        EXPECT_EQ(lengthsRun(dir / "s/replicas" / replica), 5) << replica;
    EXPECT_NE(log.find("1500 accepted steps each"), std::string::npos) << log;
}

TEST_F(ReplicaScan, TheFourthColumnAddsTheTruncationWhenTheFirstShellIsFitted) {
    struct Case {
        const char* Rmax;
        bool fitted;  // with Rmax 3 the first shell, near 3.9 A, lies outside the R range
    };
    for (const Case& c : {Case{"10", true}, Case{"3", false}}) {
        writeTextFile(dir / "model.ini", modelIniWithRmax(c.Rmax));
        const std::string scanDir = std::string("s") + c.Rmax;
        ASSERT_EQ(waitFor(startProgram({VEXO_SCAN, "--vexo", FAKE_VEXO, "model.ini", "--values", "10,100", "--folds",
                                        "even-odd", "-d", scanDir, "--final", "--replicas", "3"},
                                       dir, dir / "scan.log")),
                  0)
            << readTextFile(dir / "scan.log");
        const std::string log = unwrapped(dir / "scan.log");
        EXPECT_NE(log.find("replicas (noise "), std::string::npos) << log;
        EXPECT_NE(log.find(c.fitted ? "total band (column 4): the noise and the truncation beyond Qmax"
                                    : "total band (column 4) = the noise band: no first-shell fit, the first shell"),
                  std::string::npos)
            << log;

        std::istringstream rows(readTextFile(dir / scanDir / "final/final-sigma.gr"));
        bool wider = false;
        int count = 0;
        for (std::string row; std::getline(rows, row); ++count) {
            std::istringstream fields(row);
            double R, G, noise, total, extra;
            ASSERT_TRUE(fields >> R >> G >> noise >> total) << row;
            EXPECT_FALSE(fields >> extra) << row;
            EXPECT_GE(total, noise) << row;
            if (!c.fitted) {
                EXPECT_EQ(total, noise) << row;
            }
            wider = wider || total > noise * 1.01;
        }
        EXPECT_GT(count, 20);
        EXPECT_EQ(wider, c.fitted) << c.Rmax;
    }
}

}  // namespace
}  // namespace scan
