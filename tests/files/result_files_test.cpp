/*
 * Exercises the writers of the result files and the reader of the temp G(R) file on real files in
 * the working directory. The global calc is the state shared by the tests: SetUp fills it,
 * resultOfCalc turns it into the Result that a writer takes, and foundAndUsable puts what
 * readTempGr returns back into it. Expected rows are literal text, so a change of spacing, digits
 * or formula shows up. The later tests cover refused contents, failing writes and signals that
 * arrive half way, and list the directory to see that no temporary stays behind.
 */
#include "files/result_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/files_test_support.h"
#include "files/number_format.h"
#include "files/replacing_file.h"
#include "files/temp_gr_reader.h"
#include "model/model_state.h"
#include "test_calculation.h"

namespace vexo {

namespace {

// The state read back lands in the test's calculation, as a continued run
// puts it there.
bool foundAndUsable(const char* fileName) {
    const Reading<std::optional<WalkStart>> reading = readTempGr(fileName);
    // No value means there is nothing to continue from, and a refused report means the file is
    // there but unusable. Either one returns before calc is touched.
    if (!reading.value || reading.report.refused()) return false;
    const WalkStart& start = *reading.value;
    // The points run from 0 to nG, so 401 values give nG = 400 and dR = 20 / 400 = 0.05. The
    // division needs two points or more, and the reader refuses a file with fewer.
    calc.grid.nG = static_cast<int32_t>(start.G.size()) - 1;
    calc.grid.Rmax = start.Rmax;
    calc.grid.dR = start.Rmax / calc.grid.nG;
    calc.walk.dG = start.dG;
    std::copy(start.G.begin(), start.G.end(), calc.walk.G);
    return true;
}

// The result that the test's calculation holds, as the run forms it.
Result resultOfCalc() {
    Result result;
    result.settings = calc.settings;
    result.dR = calc.grid.dR;
    // The bound is inclusive, as in the ranges below that add 1: a grid of nG steps has nG + 1
    // points.
    for (int32_t i = 0; i <= calc.grid.nG; ++i) result.R.push_back(i * calc.grid.dR);
    result.G.assign(calc.walk.G, calc.walk.G + calc.grid.nG + 1);
    result.Gdirect.assign(calc.walk.Gstart, calc.walk.Gstart + calc.grid.nG + 1);
    for (int32_t j = 0; j <= calc.data.nQ; ++j) result.Q.push_back(j * calc.data.dQ + calc.data.Qmin);
    result.F.assign(calc.data.Fexp, calc.data.Fexp + calc.data.nQ + 1);
    result.Ffit.assign(calc.walk.Fcalc, calc.walk.Fcalc + calc.data.nQ + 1);
    // Takes a copy of result.G, so G must be filled first. These three values are the ones a
    // continued run gets back from the temp file.
    result.last = {result.G, calc.grid.Rmax, calc.walk.dG};
    return result;
}

// The sample INI grid with G values of every sign, a G of 0 at i = 5, a
// Gstart of 0 at i = 7, and a small Q grid.
class ResultFilesTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        // The three grid values must agree, 400 * 0.05 = 20: resultOfCalc forms the R column from
        // dR but hands Rmax on separately.
        calc.grid.dR = 0.05;
        calc.grid.Rmax = 20;
        calc.grid.nG = 400;
        calc.settings.ro0 = 0.02255;
        calc.walk.dG = 0.0123456789;
        // The loop leaves out points 0 and 400. The assignments after it replace some of its
        // values, such as G[5], which would be -0.095, so they have to follow it.
        for (int i = 1; i < 400; ++i) {
            calc.walk.G[i] = 0.001 * i - 0.1;
            calc.walk.Gstart[i] = 0.5 - 0.0007 * i;
        }
        calc.walk.G[1] = -0.125;
        calc.walk.G[5] = 0;
        calc.walk.Gstart[7] = 0;
        calc.walk.G[400] = 0.25;
        calc.walk.Gstart[400] = 0.5;
        calc.data.nQ = 3;
        calc.data.Qmin = 0.5;
        calc.data.dQ = 0.1;
        const double Fcalc[] = {1, -2.5, 1234567, 1e-7};
        const double Fexp[] = {0.5, -2.5, 0, 2e-7};
        for (int j = 0; j <= 3; ++j) {
            calc.walk.Fcalc[j] = Fcalc[j];
            calc.data.Fexp[j] = Fexp[j];
        }
    }
};

// Splits at runs of blanks of any length, so a check on one column does not depend on the spacing.
std::vector<std::string> columnsOf(const std::string& line) {
    std::vector<std::string> columns;
    std::istringstream in(line);
    for (std::string column; in >> column;) columns.push_back(column);
    return columns;
}

TEST_F(ResultFilesTest, FinalGrHasAHeaderRowAndOneRowPerPoint) {
    writeFinalGr("final.gr", resultOfCalc());
    std::string text = readFile("final.gr");
    ASSERT_EQ(text.back(), '\n');
    std::vector<std::string> lines = readLines("final.gr");
    // The header row stands in for point 0 and points 1 to 400 follow, which makes lines[i] the
    // row of point i.
    ASSERT_EQ(lines.size(), 401u);
    EXPECT_EQ(lines[0], "0     0     0      0");
    // The columns are R, G, G - Gstart and g = 1 + G / (4 pi ro0 R). At i = 1 the difference is
    // -0.125 - 0.4993 = -0.6243, and g is 1 - 0.125 / 0.0141686 = -7.82234.
    EXPECT_EQ(lines[1], "0.05     -0.125     -0.6243      -7.82234");
    EXPECT_EQ(lines[400], "20     0.25     -0.25      1.04411");
    EXPECT_EQ(columnsOf(lines[5])[3], "1");  // g is exactly 1 where G is 0
}

TEST_F(ResultFilesTest, StartGrHasAHeaderRowAndOneRowPerPoint) {
    writeStartGr("start.gr", resultOfCalc());
    std::vector<std::string> lines = readLines("start.gr");
    ASSERT_EQ(lines.size(), 401u);
    EXPECT_EQ(lines[0], "0     0     0");
    // Here G comes from Gstart, not from the walk: Gstart[7] is 0, so g is 1. At R = 20 the last
    // row has 1 + 0.5 / 5.66743 = 1.08822.
    EXPECT_EQ(lines[7], "0.35     0     1");
    EXPECT_EQ(lines[400], "20     0.5     1.08822");
}

TEST_F(ResultFilesTest, FinalIffHasTheComputedQGridAndNoHeader) {
    // The columns are Q, Fcalc and Fcalc - Fexp. Row 0 gives 1 - 0.5 = 0.5 and row 3 gives 1e-07 -
    // 2e-07 = -1e-07. Point 0 is a real measurement here, so no row is replaced by zeros.
    writeFinalIff("final.iff", resultOfCalc());
    EXPECT_EQ(readFile("final.iff"),
              "0.5     1     0.5\n"
              "0.6     -2.5     0\n"
              "0.7     1.23457e+06     1.23457e+06\n"
              "0.8     1e-07     -1e-07\n");
}

TEST_F(ResultFilesTest, TempGrHoldsDGThenTheZeroRowThenOneRowPerPoint) {
    writeTempGr("vexo.gr", resultOfCalc());
    std::vector<std::string> lines = readLines("vexo.gr");
    // One line for dG, one empty line and 401 rows make 403, so point i stands on lines[i + 2].
    ASSERT_EQ(lines.size(), 403u);
    EXPECT_EQ(lines[0], "0.0123457");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "0     0");
    EXPECT_EQ(lines[3], "0.05     -0.125");
    EXPECT_EQ(lines[402], "20     0.25");
}

TEST_F(ResultFilesTest, TempGrReadsBackRoundedToSixDigits) {
    calc.walk.G[0] = 0.75;  // written as the zero row whatever it holds
    // The reset below wipes calc, so the values to compare with are copied first.
    const auto written = std::make_unique<Calculation>(calc);
    writeTempGr("vexo.gr", resultOfCalc());
    resetCalculation();
    ASSERT_TRUE(foundAndUsable("vexo.gr"));
    EXPECT_EQ(calc.grid.nG, 400);
    EXPECT_EQ(calc.walk.G[0], 0);
    // The file keeps six significant digits, so the read value equals the written one only after
    // the same rounding. Formatting the original and parsing it again gives exactly that number.
    for (int i = 1; i <= 400; ++i)
        EXPECT_EQ(calc.walk.G[i], std::strtod(formatGeneral(written->walk.G[i]).text, nullptr));
    EXPECT_EQ(calc.walk.dG, 0.0123457);
    EXPECT_EQ(calc.grid.Rmax, 20);
    EXPECT_EQ(calc.grid.dR, 0.05);
}

TEST_F(ResultFilesTest, TempGrReadsTheSameWhateverItsLineEnds) {
    writeTempGr("vexo.gr", resultOfCalc());
    const std::string text = readFile("vexo.gr");
    // Swaps each occurrence of one character for a string, which may be longer than one character.
    auto replaced = [&text](char from, const std::string& to) {
        std::string result;
        for (char c : text) result += c == from ? to : std::string(1, c);
        return result;
    };
    const std::string variants[] = {
        replaced('\n', "\r"),       replaced('\n', "\r\n"),
        replaced('\n', " "),        text.substr(0, text.size() - 1),  // no line end after the last number
        replaced('\n', "\t\v\f\n"),
    };
    // The file with plain line feeds sets the reference. Each variant then starts from a reset
    // calculation, so values left from an earlier read cannot make it pass.
    ASSERT_TRUE(foundAndUsable("vexo.gr"));
    const auto fromLF = std::make_unique<Calculation>(calc);
    for (const std::string& variant : variants) {
        resetCalculation();
        writeFile("variant.gr", variant);
        ASSERT_TRUE(foundAndUsable("variant.gr"));
        EXPECT_EQ(calc.grid.nG, fromLF->grid.nG);
        EXPECT_EQ(calc.walk.dG, fromLF->walk.dG);
        EXPECT_EQ(calc.grid.dR, fromLF->grid.dR);
        EXPECT_EQ(calc.walk.G[400], fromLF->walk.G[400]);
        EXPECT_EQ(std::vector<double>(calc.walk.G, calc.walk.G + 401),
                  std::vector<double>(fromLF->walk.G, fromLF->walk.G + 401));
    }
}

// Only a file that is not there starts a new run.
TEST_F(ResultFilesTest, ATempGrThatIsNotThereChangesNothing) {
    std::filesystem::create_directory("folder.gr");
    // The first argument is the target, the second the link. The link exists but leads nowhere,
    // and that counts as a file that is not there.
    std::filesystem::create_symlink("absent.gr", "dangling.gr");
    for (const char* name : {"absent.gr", "dangling.gr", "folder.gr/absent.gr"}) {
        EXPECT_FALSE(readTempGr(name).value);
        EXPECT_EQ(calc.grid.nG, 400);
        EXPECT_EQ(calc.grid.dR, 0.05);
        EXPECT_EQ(calc.grid.Rmax, 20);
        EXPECT_EQ(calc.walk.dG, 0.0123456789);
        EXPECT_EQ(calc.walk.G[1], -0.125);
    }
}

TEST_F(ResultFilesTest, RefusesATempGrThatCannotBeUsed) {
    // One dG and then 15001 pairs, R = 0 to 15000: one pair over the limit.
    std::string tooMany = "0.05\n";
    for (int p = 0; p <= 15000; ++p) tooMany += std::to_string(p) + " 0\n";
    const std::pair<std::string, std::string> cases[] = {
        {"", "it holds fewer than two (R, G) pairs"},
        {"0.05\n", "it holds fewer than two (R, G) pairs"},
        {"0.05\n\n0     0\n", "it holds fewer than two (R, G) pairs"},
        {"0.05\n\n0     0\n0.05     abc\n", "line 4 holds \"abc\", not a number"},
        {"0.05\n\n0     0\n0.05 1 0.1 2,5\n", "line 4 holds \"2,5\", not a number"},
        {"dG\n\n0     0\n0.05     1\n", "line 1 holds \"dG\", not a number"},
        {tooMany, "it holds more than 15000 (R, G) pairs"},
        // A step that cannot go on, and a grid that the file's own step does
        // not describe: a row missing, doubled or out of order.
        {"0\n\n0     0\n0.05     1\n", "its step size dG = 0 is not positive and finite"},
        {"-0.01\n\n0     0\n0.05     1\n", "its step size dG = -0.01 is not positive and finite"},
        {"0.05\n\n0.05     0\n0.1     1\n",
         "its R column does not run from 0 in equal steps: line 3 holds R = 0.05 where its step puts 0"},
        {"0.05\n\n0     0\n0.1     1\n0.15     1\n",
         "its R column does not run from 0 in equal steps: line 4 holds R = 0.1 where its step puts 0.075"},
        {"0.05\n\n0     0\n0.05     1\n0.05     1\n0.1     1\n",
         "its R column does not run from 0 in equal steps: line 4 holds R = 0.05 where its step puts 0.0333333"},
        {"0.05\n\n0     0\n0.1     1\n0.05     1\n",
         "its R column does not run from 0 in equal steps: line 4 holds R = 0.1 where its step puts 0.025"},
        {"0.05\n\n0     0\n0     1\n", "its last R = 0 gives no positive step"},
    };
    for (const auto& [contents, reason] : cases) {
        writeFile("bad.gr", contents);
        EXPECT_EQ(consoleOf(readTempGr("bad.gr").report),
                  "The temp G(R) file bad.gr cannot be used: " + reason + " !\n\n");
    }
    // There, but not a file that can be read.
    std::filesystem::create_directory("folder.gr");
    EXPECT_EQ(consoleOf(readTempGr("folder.gr").report),
              "The temp G(R) file folder.gr cannot be used: it is not a regular file !\n\n");
    // A path that leads through a regular file is refused, unlike a missing name in a real
    // directory, which starts a new run.
    writeFile("plain", "");
    EXPECT_EQ(consoleOf(readTempGr("plain/run.gr").report),
              "The temp G(R) file plain/run.gr cannot be used: Not a directory !\n\n");
    // Cutting off the last pair leaves exactly 15000, R = 0 to 14999, the largest file accepted.
    writeFile("most.gr", tooMany.substr(0, tooMany.rfind("15000 0\n")));
    ASSERT_TRUE(foundAndUsable("most.gr"));
    EXPECT_EQ(calc.grid.nG, 14999);
}

TEST_F(ResultFilesTest, WritesUnderAnyNameWithoutLeavingATemporary) {
    std::filesystem::create_directory("out");
    writeFinalGr("out/final.gr", resultOfCalc());
    EXPECT_EQ(readLines("out/final.gr").size(), 401u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("out"), std::filesystem::directory_iterator()), 1);

    // A temporary named by adding a suffix to this name would be too long to create, so the writer
    // must manage without one.
    const std::string longest(255, 't');  // the longest name most file systems take
    writeTempGr(longest.c_str(), resultOfCalc());
    EXPECT_EQ(readLines(longest).size(), 403u);
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{"out", longest}));
}

[[noreturn]] void writeFinalGrUnderAFileSizeLimit() {
    // Unless the signal is ignored, going over the limit ends the process. Ignored, the write
    // fails with an error that the writer can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // The 401 rows take at least 21 bytes each, over 8000 in all, so 1000 bytes run out in the
    // middle of the file.
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    for (const std::string& detail : writeFinalGr("final.gr", resultOfCalc()).details)
        std::fprintf(stderr, "vexo: %s\n", detail.c_str());
    // Leaves with 0 although the write failed: the parent expects that code and judges by the text
    // on standard error.
    std::exit(0);
}

TEST_F(ResultFilesTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
    const std::string old = "an old final.gr\n";
    writeFile("final.gr", old);
    // A full disk, as a file size limit shows it, in a child process: the
    // limit stays with the process.
    EXPECT_EXIT(writeFinalGrUnderAFileSizeLimit(), ::testing::ExitedWithCode(0),
                "^vexo: cannot write final.gr: File too large\n$");
    EXPECT_EQ(readFile("final.gr"), old);
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{"final.gr"}));

    // A rename that fails, here over a directory.
    std::filesystem::create_directories("final.iff/inside");
    consoleOf(writeFinalIff("final.iff", resultOfCalc()), "^vexo: cannot write final.iff: Is a directory\n$");
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{"final.gr", "final.iff"}));

    consoleOf(writeTempGr("missing/vexo.gr", resultOfCalc()),
              "^vexo: cannot write missing/vexo.gr: No such file or directory\n$");
}

TEST_F(ResultFilesTest, AWriteProtectedFileStaysAsItWas) {
    // Replacing a file by a rename needs write permission on the directory only, so the writer has
    // to respect the mode of the file itself for this test to pass.
    if (geteuid() == 0) GTEST_SKIP() << "write protection does not hold for root";
    const std::string old = "a protected start.gr\n";
    writeFile("start.gr", old);
    std::filesystem::permissions("start.gr", std::filesystem::perms::owner_read);
    consoleOf(writeStartGr("start.gr", resultOfCalc()), "^vexo: cannot write start.gr: Permission denied\n$");
    EXPECT_EQ(readFile("start.gr"), old);
}

// The handler is a lambda without captures, as a plain function pointer requires, so it can reach
// only globals. This type may be written from a signal handler.
volatile sig_atomic_t signalsTaken = 0;
volatile sig_atomic_t fileInPlaceAtSignal = 0;

// A stop that comes while a file is written takes effect once the file is in
// place, so it never leaves a temporary file or a half-written one.
TEST_F(ResultFilesTest, AnEndingSignalWaitsUntilTheFileIsInPlace) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        signalsTaken = 0;
        fileInPlaceAtSignal = 0;
        struct sigaction action {};
        action.sa_handler = [](int) {
            signalsTaken = signalsTaken + 1;
            // Notes whether the final name exists at the moment the signal is delivered, which a
            // check after the call could not tell.
            fileInPlaceAtSignal = access("out.txt", F_OK) == 0;
        };
        struct sigaction previous {};
        sigaction(signal, &action, &previous);
        writeFileReplacing("out.txt", [signal](FILE* out) {
            std::fputs("first half\n", out);
            raise(signal);
            // The raised signal is still pending here. Its handler runs once the file has its
            // final name, so the count is 1 only after the call.
            EXPECT_EQ(signalsTaken, 0);
            std::fputs("second half\n", out);
        });
        sigaction(signal, &previous, nullptr);
        EXPECT_EQ(signalsTaken, 1) << signal;
        EXPECT_EQ(fileInPlaceAtSignal, 1) << signal;
        EXPECT_EQ(readFile("out.txt"), "first half\nsecond half\n");
        EXPECT_EQ(directoryEntries(), std::vector<std::string>{"out.txt"});
        // Without this the next round would find the old file, and the check in the handler would
        // pass whatever the order.
        std::remove("out.txt");
    }
}

TEST_F(ResultFilesTest, AReplacedFileKeepsItsModeAndALinkIsWrittenThrough) {
    writeFile("start.gr", "old\n");
    // Owner-only access differs from the usual mode of a new file, so a replacement that did not
    // copy the mode would show.
    std::filesystem::permissions("start.gr", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(writeStartGr("start.gr", resultOfCalc()).details.empty());
    EXPECT_EQ(std::filesystem::status("start.gr").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    std::filesystem::create_directory("runs");
    writeFile("runs/kept.gr", "old\n");
    std::filesystem::create_symlink("runs/kept.gr", "final.gr");
    EXPECT_TRUE(writeFinalGr("final.gr", resultOfCalc()).details.empty());
    // A rename onto the link itself would have put a regular file in its place and left
    // runs/kept.gr old.
    EXPECT_TRUE(std::filesystem::is_symlink("final.gr"));
    // The header row is 20 characters and a line end, hence 21.
    EXPECT_EQ(readFile("runs/kept.gr").substr(0, 21), "0     0     0      0\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("runs"), {}), 1) << "nothing beside the target";
}

}  // namespace

}  // namespace vexo
