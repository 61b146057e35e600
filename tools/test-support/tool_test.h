#pragma once
// What the companion tools' end-to-end tests share: whole files in and out,
// a fresh directory for each test, and a tool run in it through the shell.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tool_test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// A directory named after the test, new for each, kept when it failed so
// that what the tool left can be looked at.
class ToolTest : public testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        dir = fs::path(testing::TempDir()) / ("vexo_tool_" + name + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // The arguments go through the shell, so a case can quote a name with
    // blanks. The bound of time turns a tool that blocks, on a FIFO say, into
    // a failure instead of a hung suite.
    static Outcome runTool(const std::string& binary, const std::string& arguments, const fs::path& workingDirectory) {
        const std::string command = "cd '" + workingDirectory.string() + "' && timeout 60 '" + binary + "' " +
                                    arguments + " >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(workingDirectory / "stdout.txt"),
                readFile(workingDirectory / "stderr.txt")};
    }

    fs::path dir;
};

}  // namespace tool_test
