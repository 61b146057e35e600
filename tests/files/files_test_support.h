#pragma once
// Fixture and helpers of the files tests: a fresh directory and model per
// test, file contents in and out, and what the run writes of a report.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "model/model_state.h"
#include "test_calculation.h"
#include "vexo/report.h"
#include "vexo/vexo.h"

namespace vexo {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetCalculation();
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(directory_);
    }

    std::filesystem::path directory_;
    std::filesystem::path previous_;
};

// What read returns when no file can be opened any more (EMFILE). The limit
// holds only while read runs: a sanitizer's runtime, or a regex's locale,
// may need a file afterwards.
template <class Read>
auto withNoFreeDescriptor(Read read) {
    rlimit previous{};
    getrlimit(RLIMIT_NOFILE, &previous);
    const int lowestFree = open("/dev/null", O_RDONLY);
    close(lowestFree);
    rlimit lowered = previous;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    auto result = read();
    setrlimit(RLIMIT_NOFILE, &previous);
    return result;
}

inline void writeFile(const std::string& name, const std::string& contents) {
    std::ofstream(name, std::ios::binary) << contents;
}

inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> readLines(const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(name));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The names in the test's directory, sorted.
inline std::vector<std::string> directoryEntries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// What the run writes of a report: its refusal's lines on the console, each
// with its line end, returned; its details on standard error, which must
// match errorsPattern (an extended regular expression; empty: anything).
inline std::string consoleOf(const Report& report, const std::string& errorsPattern = "") {
    std::string errors;
    for (const std::string& detail : report.details) errors += "vexo: " + detail + "\n";
    if (!errorsPattern.empty()) {
        EXPECT_TRUE(std::regex_search(errors, std::regex(errorsPattern, std::regex::extended))) << errors;
    }
    std::string console;
    for (const std::string& line : report.refusal) console += line + "\n";
    return console;
}

template <class Value>
std::string consoleOf(const Reading<Value>& reading, const std::string& errorsPattern = "") {
    return consoleOf(reading.report, errorsPattern);
}

}  // namespace vexo
