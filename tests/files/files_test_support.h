#pragma once
// Fixture and helpers of the files tests: a fresh directory and model per
// test, file contents in and out, and runs that end the program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "model/model_state.h"

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetModelState();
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

// Runs action in a child process with the console on the log backend and
// standard output in a file, then ends the program there as a refusal would.
// The child must exit with status 0 and its standard error must match
// stderrPattern (an extended regular expression). Returns what the child
// wrote to the console.
inline std::string consoleOfChild(const std::function<void()>& action, const std::string& stderrPattern = "") {
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            int console = open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(console, STDOUT_FILENO);
            close(console);
            openConsole();
            action();
            endProgram(0);
        },
        ::testing::ExitedWithCode(0), stderrPattern);
    return readFile("console.txt");
}
