#include "files/temp_gr_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "files/files_test_support.h"
#include "model/model_state.h"
#include "test_calculation.h"

namespace vexo {

namespace {

using TempGrReaderTest = FilesTest;

const char BOUND_DETAIL[] =
    "^vexo: temp G\\(R\\) file bad.gr: a run keeps \\|G\\| and dG at most 1e\\+100, where the energy's sums of "
    "squares over 15000 points still fit a double\n$";

std::string refusalOfFile(const std::string& reason) {
    return "The temp G(R) file bad.gr cannot be used: " + reason + " !\n\n";
}

// The literal reader took 0 for the missing G, a value no run wrote.
TEST_F(TempGrReaderTest, RefusesALastRWithoutItsG) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.05\n\n0     0\n0.05     1\n0.1\n", "line 5 holds R = 0.1 without its G"},
        {"0.05\n\n0     0\n0.05", "line 4 holds R = 0.05 without its G"},
        {"0.05 0 0 0.05 1 0.1 \r\n\r\n", "line 1 holds R = 0.1 without its G"},
    };
    for (const auto& [contents, reason] : cases) {
        writeFile("bad.gr", contents);
        const auto reading = readTempGr("bad.gr");
        EXPECT_FALSE(reading.value);
        EXPECT_EQ(consoleOf(reading.report, "^$"), refusalOfFile(reason)) << contents;
    }
}

// A G or a dG that no run reaches would overflow the energy's sums later:
// refused with the bound; the bound itself is a value.
TEST_F(TempGrReaderTest, RefusesAGOrDGBeyondTheBound) {
    const std::pair<const char*, const char*> refused[] = {
        {"0.05\n\n0     0\n0.05     1e150\n0.1     0\n", "line 4 holds G = 1e+150, beyond what a run reaches"},
        {"0.05\n\n0     0\n0.05     1\n0.1     -1.0000001e100\n",
         "line 5 holds G = -1e+100, beyond what a run reaches"},
        {"0.05\n\n0     1e101\n0.05     1\n", "line 3 holds G = 1e+101, beyond what a run reaches"},
        {"1e101\n\n0     0\n0.05     1\n", "its step size dG = 1e+101 is beyond what a run reaches"},
    };
    for (const auto& [contents, reason] : refused) {
        writeFile("bad.gr", contents);
        EXPECT_EQ(consoleOf(readTempGr("bad.gr").report, BOUND_DETAIL), refusalOfFile(reason)) << contents;
    }
    writeFile("edge.gr", "1e100\n\n0     0\n0.05     1e100\n0.1     -1e100\n");
    const auto reading = readTempGr("edge.gr");
    ASSERT_FALSE(reading.report.refused());
    ASSERT_TRUE(reading.value);
    EXPECT_EQ(reading.value->G[1], 1e100);
    EXPECT_EQ(reading.value->G[2], -1e100);
    EXPECT_EQ(reading.value->dG, 1e100);
}

// A file that is there but cannot be opened keeps its message, and says
// why on standard error.
TEST_F(TempGrReaderTest, SaysWhyAFileThatIsThereCannotBeOpened) {
    writeFile("run.gr", "0.05\n\n0     0\n0.05     1\n");
    EXPECT_EQ(consoleOf(withNoFreeDescriptor([] { return readTempGr("run.gr").report; }),
                        "^vexo: temp G\\(R\\) file run.gr cannot be opened: Too many open files\n$"),
              "The temp G(R) file run.gr cannot be used: Too many open files !\n\n");
    writeFile("plain", "");
    EXPECT_EQ(consoleOf(readTempGr("plain/run.gr").report,
                        "^vexo: temp G\\(R\\) file plain/run.gr cannot be opened: Not a directory\n$"),
              "The temp G(R) file plain/run.gr cannot be used: Not a directory !\n\n");
    // Root passes permission bits, so only another user meets this.
    if (geteuid() != 0) {
        std::filesystem::permissions("run.gr", std::filesystem::perms::none);
        EXPECT_EQ(consoleOf(readTempGr("run.gr").report,
                            "^vexo: temp G\\(R\\) file run.gr cannot be opened: Permission denied\n$"),
                  "The temp G(R) file run.gr cannot be used: Permission denied !\n\n");
    }
}

}  // namespace

}  // namespace vexo
