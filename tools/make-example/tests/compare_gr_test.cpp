// vexo-compare-gr run in a fresh directory: the inputs it refuses, each with one line naming the file and no RMS
// printed, and the largest file of vexo it still takes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tool_test.h"

namespace fs = std::filesystem;

namespace {

using tool_test::Outcome;
using tool_test::readFile;
using tool_test::writeFile;

// A temp G(R) file of vexo: the step size, a blank line, then R and G from R = 0.
std::string tempGr(int points) {
    std::string text = "0.01\n\n";
    char row[64];
    for (int i = 0; i < points; ++i) {
        // Six digits of %g hold every R here exactly (749.95 is the 15000th), so no two rows
        // merge. G cycles through 0 to 0.006, giving 0.001 at R = 0.05 and 0.002 at R = 0.1.
        std::snprintf(row, sizeof row, "%g     %g\n", i * 0.05, 0.001 * (i % 7));
        text += row;
    }
    return text;
}

const std::string reference = "# R G\n0 0\n0.05 1\n0.1 2\n";

class CompareGr : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        writeFile(dir / "reference.gr", reference);
    }

    Outcome compare(const std::string& arguments) { return runTool(VEXO_COMPARE_GR_BINARY, arguments, dir); }
};

// The largest grid vexo writes, as a temp G(R) file whose step-size line is no point.
TEST_F(CompareGr, TakesAFileOfAsManyPointsAsVexoWrites) {
    writeFile(dir / "run.gr", tempGr(15000));
    // R = 0 falls out because Rmin is excluded. Without --rmax the default of 20 would reach R =
    // 0.15, which the reference lacks, and the run would fail. The RMS is sqrt((0.999^2 + 1.998^2)
    // / 2) = 1.57956.
    Outcome outcome = compare("reference.gr run.gr --rmax 0.1");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "1.57956\n") << "deviations 0.999 and 1.998";
    EXPECT_EQ(outcome.err, "");
}

struct Attack {
    const char* name;
    // Returns void, as ASSERT_EQ inside a lambda requires.
    std::function<void(const fs::path& dir)> make;
    const char* arguments;
    const char* message;  // part of the one line on stderr
};

// CompareGr already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring a second one.
class Attacks : public CompareGr, public testing::WithParamInterface<Attack> {};

TEST_P(Attacks, AreRefusedInOneLineNamingTheFile) {
    const Attack& c = GetParam();
    c.make(dir);
    Outcome outcome = compare(c.arguments);
    // The tool's own catch returns 1, whereas an error in the command line leaves through
    // CLI11_PARSE with that library's code.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.find("vexo-compare-gr: "), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    // The first newline is also the last character, so there is exactly one line. Empty output
    // would pass here too, since npos equals 0 - 1, but the prefix check above rules it out.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
}

// For cases whose path needs no preparing.
void none(const fs::path&) {}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Attacks,
    testing::Values(
        Attack{"missing", none, "reference.gr absent.gr", "cannot open absent.gr: No such file or directory"},
        Attack{"device", none, "reference.gr /dev/zero", "cannot read /dev/zero: it is a character device"},
        Attack{"device_behind_a_link", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "zero.gr"); },
               "zero.gr reference.gr", "cannot read zero.gr: it is a character device, not a regular file"},
        Attack{"fifo", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "fifo.gr").c_str(), 0600), 0); },
               "reference.gr fifo.gr", "cannot read fifo.gr: it is a FIFO, not a regular file"},
        Attack{"directory", [](const fs::path& d) { fs::create_directory(d / "final.gr"); }, "reference.gr final.gr",
               "cannot read final.gr: it is a directory, not a regular file"},
        Attack{"points_beyond_the_grid_limit", [](const fs::path& d) { writeFile(d / "run.gr", tempGr(15001)); },
               "reference.gr run.gr", "run.gr:15003: more than 15000 rows of R and G; at most 15000 are read"},
        Attack{"bytes_beyond_any_such_rows",
               [](const fs::path& d) {
                   writeFile(d / "huge.gr", "");
                   // Grows the empty file to 17 MiB, past the 16 MiB that readText allows, so its
                   // size is refused before a row is parsed.
                   fs::resize_file(d / "huge.gr", std::uintmax_t{17} << 20);
               },
               "huge.gr reference.gr", "cannot read huge.gr: it holds more than 16777216 bytes"},
        Attack{"nan", [](const fs::path& d) { writeFile(d / "run.gr", "0 0\n0.05 nan\n"); }, "reference.gr run.gr",
               "run.gr:2: \"nan\" is not a finite number"},
        Attack{"inf_in_the_reference", [](const fs::path& d) { writeFile(d / "ref.gr", reference + "0.15 -inf\n"); },
               "ref.gr reference.gr", "ref.gr:5: \"-inf\" is not a finite number"},
        Attack{"beyond_a_double", [](const fs::path& d) { writeFile(d / "run.gr", "0 0\n1e999 1\n"); },
               "reference.gr run.gr", "run.gr:2: \"1e999\" is too large for a double"}),
    [](const testing::TestParamInfo<Attack>& info) { return std::string(info.param.name); });

}  // namespace
