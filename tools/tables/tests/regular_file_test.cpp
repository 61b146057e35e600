// The bounded reader of input files: what it reads whole, and what it refuses before reading it.
#include "regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tables {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own and removes it afterwards, whether the test passed
// or not.
class RegularFile : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = fs::path(testing::TempDir()) / ("vexo_regular_file_" + std::to_string(getpid()));
        // Clears what an earlier run that was cut short may have left under the same process id.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Binary mode keeps \r\n as written.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    // Returns the message instead of throwing, so a read that succeeds shows up as "no refusal" in
    // the comparison.
    std::string failureOf(const fs::path& path, std::size_t maxBytes) {
        try {
            readRegularFile(path, maxBytes);
        } catch (const FileFailure& failure) {
            return failure.what();
        }
        return "no refusal";
    }

    fs::path dir;
};

// The bound is inclusive: the 17 bytes of text are read with a bound of 17 and refused with 16,
// and an empty file passes with 0.
TEST_F(RegularFile, ReadsUpToTheBoundWholeAndThroughLinks) {
    std::string text = "0 0\n0.05 1\r\n0.1 2";
    fs::path file = write("g.gr", text);
    EXPECT_EQ(readRegularFile(file, text.size()), text);
    fs::create_symlink(file, dir / "link.gr");
    EXPECT_EQ(readRegularFile(dir / "link.gr", 1000), text);
    EXPECT_EQ(readRegularFile(write("empty.gr", ""), 0), "");
    EXPECT_EQ(failureOf(file, text.size() - 1),
              "cannot read " + file.string() + ": it holds more than " + std::to_string(text.size() - 1) + " bytes");
}

// Files of the proc file system say they are empty and are not: the bound holds as they are read.
TEST_F(RegularFile, BoundHoldsWhereTheSizeIsNotKnownBeforehand) {
    const fs::path status = "/proc/self/status";
    // Skips on systems without a proc file system.
    if (!fs::is_regular_file(status)) GTEST_SKIP() << "no " << status;
    EXPECT_NE(readRegularFile(status, 1 << 20).find("Name:"), std::string::npos);
    EXPECT_EQ(failureOf(status, 10), "cannot read /proc/self/status: it holds more than 10 bytes");
}

// Opening a FIFO that has no writer normally blocks, and /dev/zero never ends, so a reader that
// did not look at the kind of file first would hang or report the bound instead.
TEST_F(RegularFile, RefusesWhatIsNotARegularFileWithoutReadingIt) {
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "directory");
    fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
    struct Case {
        fs::path path;
        std::string message;
    };
    for (const Case& c : {
             Case{dir / "fifo", "cannot read " + (dir / "fifo").string() + ": it is a FIFO, not a regular file"},
             Case{dir / "link-to-fifo", "cannot read " + (dir / "link-to-fifo").string() + ": it is a FIFO"},
             Case{dir / "directory", "cannot read " + (dir / "directory").string() + ": it is a directory"},
             Case{"/dev/zero", "cannot read /dev/zero: it is a character device, not a regular file"},
             Case{dir / "absent", "cannot open " + (dir / "absent").string() + ": No such file or directory"},
         }) {
        // Compares only as much as the case spells out, so a message may go on after it.
        EXPECT_EQ(failureOf(c.path, 1000).substr(0, c.message.size()), c.message) << c.path;
    }
}

}  // namespace
}  // namespace tables
