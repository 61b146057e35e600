// Stored reference runs: each case under tests/reference/cases is run in a
// fresh directory, and every file it writes must equal the stored one byte
// for byte, so that no change to the program alters a result unnoticed.
//
// A case directory holds
//   input/     files copied into the run directory first
//   keys       the bytes on standard input (absent: none)
//   args       the arguments, one a line (absent: run.ini; empty: none)
//   expected/  status, files/ (every file that is new or differs from its
//              input) and, for a run that never reaches the loop, stdout and
//              stderr; a running loop writes its progress line by the clock,
//              so of a run that reached it only the last progress line of
//              stdout is stored (last-progress-line): the newest state's.
//
// run-info.txt is stored with the values of its date and version lines
// masked: they change with the clock and the release, not with the results.
//
// VEXO_UNDER_TEST names another build of vexo to check. VEXO_REGENERATE=1
// rewrites expected/ from the runs instead of comparing them
// (scripts/regenerate-reference-runs.sh).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/vexo_process.h"
#include "run_info_text.h"

namespace vexo {

namespace fs = std::filesystem;

namespace {

// A run that hangs is killed instead of holding the suite.
constexpr unsigned RUN_TIMEOUT_SECONDS = 120;

// Written right before the loop starts. A run that did not write it never
// reached the loop, so what it showed is fixed by its input and is stored.
constexpr const char LOOP_STARTED_MARKER[] = "start.gr";

using Files = std::map<std::string, std::string>;

fs::path casesDir() { return fs::path(VEXO_SOURCE_DIR) / "tests" / "reference" / "cases"; }

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(casesDir(), error))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string vexoUnderTest() {
    const char* chosen = std::getenv("VEXO_UNDER_TEST");
    // Absolute, since the run changes into its own directory.
    return chosen != nullptr && *chosen != '\0' ? fs::absolute(chosen).string() : VEXO_BINARY;
}

bool regenerating() {
    const char* mode = std::getenv("VEXO_REGENERATE");
    return mode != nullptr && std::string(mode) == "1";
}

std::string readWhole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeWhole(const fs::path& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary);
    file << content;
}

Files regularFiles(const fs::path& dir) {
    Files files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = readWhole(entry.path());
    return files;
}

std::vector<std::string> argumentsOf(const fs::path& caseDir) {
    if (!fs::exists(caseDir / "args")) return {"run.ini"};
    std::vector<std::string> args;
    std::istringstream lines(readWhole(caseDir / "args"));
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    return args;
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    Files written;                  // new, or changed from the input
    std::vector<std::string> gone;  // inputs the run removed
};

// Standard input is the keys file itself, not a pipe: every byte is there
// from the start, so each is read at the pass it is meant for however
// loaded the machine is. The streams go to files outside the run directory.
int runInDirectory(const fs::path& runDir, const std::vector<std::string>& args, const fs::path& keys,
                   const fs::path& out, const fs::path& err) {
    const std::string binary = vexoUnderTest();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int in = open(keys.empty() ? "/dev/null" : keys.c_str(), O_RDONLY);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || outFd < 0 || errFd < 0 || dup2(in, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 ||
            chdir(runDir.c_str()) != 0)
            _exit(127);
        for (int fd : {in, outFd, errFd})
            if (fd > 2) close(fd);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // A pending alarm survives exec; vexo leaves SIGALRM at its default.
        alarm(RUN_TIMEOUT_SECONDS);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Outcome runCase(const fs::path& caseDir) {
    ScratchDir run, streams;
    const Files inputs = regularFiles(caseDir / "input");
    for (const auto& [name, content] : inputs) run.write(name, content);
    const fs::path keys = fs::exists(caseDir / "keys") ? caseDir / "keys" : fs::path();

    Outcome outcome;
    outcome.status =
        runInDirectory(run.path(), argumentsOf(caseDir), keys, streams.path() / "out", streams.path() / "err");
    outcome.out = streams.read("out");
    outcome.err = streams.read("err");
    const Files after = regularFiles(run.path());
    for (const auto& [name, content] : after) {
        const auto input = inputs.find(name);
        if (input == inputs.end() || input->second != content)
            outcome.written[name] = name == vexo::runInfoFile ? vexo::maskedRunInfo(content) : content;
    }
    for (const auto& [name, content] : inputs)
        if (after.count(name) == 0) outcome.gone.push_back(name);
    return outcome;
}

bool streamsStored(const Outcome& outcome) { return outcome.written.count(LOOP_STARTED_MARKER) == 0; }

constexpr const char LAST_PROGRESS_LINE[] = "last-progress-line";

// The last progress line of standard output, with its end of line; lines
// are rewritten in place with CR.
std::string lastProgressLine(const std::string& out) {
    static const std::regex progress("^[0-9]+ +[0-9]+ +[-0-9.]+ .*");
    std::string last;
    std::string line;
    for (const char c : out + "\n") {
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (std::regex_match(line, progress)) last = line + "\n";
        line.clear();
    }
    return last;
}

void regenerate(const fs::path& caseDir, const Outcome& outcome) {
    const fs::path expected = caseDir / "expected";
    // Its contents only: the case folder keeps its time stamp.
    std::error_code absent;
    for (const auto& entry : fs::directory_iterator(expected, absent)) fs::remove_all(entry.path());
    fs::create_directories(expected / "files");
    writeWhole(expected / "status", std::to_string(outcome.status) + "\n");
    for (const auto& [name, content] : outcome.written) writeWhole(expected / "files" / name, content);
    if (streamsStored(outcome)) {
        writeWhole(expected / "stdout", outcome.out);
        writeWhole(expected / "stderr", outcome.err);
    } else {
        writeWhole(expected / LAST_PROGRESS_LINE, lastProgressLine(outcome.out));
    }
}

// Where two texts part: the line number and both lines, which is what a
// reviewer needs to see first.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string lineE, lineA;
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, lineE));
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        if (!moreE && !moreA)
            return "same lines, different bytes (" + std::to_string(expected.size()) + " vs " +
                   std::to_string(actual.size()) + ")";
        if (!moreE || !moreA || lineE != lineA)
            return "line " + std::to_string(line) + ":\n  expected: " + (moreE ? lineE : "<end>") +
                   "\n  actual:   " + (moreA ? lineA : "<end>");
    }
}

void expectSameText(const std::string& what, const std::string& expected, const std::string& actual) {
    if (expected != actual) ADD_FAILURE() << what << " differs at " << firstDifference(expected, actual);
}

void compare(const fs::path& caseDir, const Outcome& outcome) {
    const fs::path expected = caseDir / "expected";
    ASSERT_TRUE(fs::exists(expected / "status"))
        << caseDir << " has no expected results: run scripts/regenerate-reference-runs.sh";
    EXPECT_EQ(std::to_string(outcome.status) + "\n", readWhole(expected / "status")) << "exit status";

    const Files stored = regularFiles(expected / "files");
    for (const auto& [name, content] : stored) {
        const auto written = outcome.written.find(name);
        if (written == outcome.written.end())
            ADD_FAILURE() << name << " was expected but not written, or left as its input";
        else
            expectSameText(name, content, written->second);
    }
    for (const auto& [name, content] : outcome.written)
        if (stored.count(name) == 0) ADD_FAILURE() << name << " was written but is not in expected/files";

    for (const auto& [name, text] : {std::pair{"stdout", &outcome.out}, std::pair{"stderr", &outcome.err}}) {
        if (!streamsStored(outcome))
            EXPECT_FALSE(fs::exists(expected / name)) << "expected/" << name << " is stored, but the loop ran";
        else if (!fs::exists(expected / name))
            ADD_FAILURE() << "expected/" << name << " is missing";
        else
            expectSameText(name, readWhole(expected / name), *text);
    }
    if (streamsStored(outcome))
        EXPECT_FALSE(fs::exists(expected / LAST_PROGRESS_LINE)) << "a progress line is stored, but no loop ran";
    else if (!fs::exists(expected / LAST_PROGRESS_LINE))
        ADD_FAILURE() << "expected/" << LAST_PROGRESS_LINE << " is missing";
    else
        expectSameText(LAST_PROGRESS_LINE, readWhole(expected / LAST_PROGRESS_LINE), lastProgressLine(outcome.out));
}

class Run : public ::testing::TestWithParam<std::string> {};

TEST_P(Run, WritesItsStoredFilesByteForByte) {
    const fs::path caseDir = casesDir() / GetParam();
    const Outcome outcome = runCase(caseDir);
    ASSERT_GE(outcome.status, 0) << "vexo could not be run: " << vexoUnderTest();
    ASSERT_NE(outcome.status, 127) << "vexo could not be started: " << vexoUnderTest();
    ASSERT_NE(outcome.status, 128 + SIGALRM) << "vexo ran for more than " << RUN_TIMEOUT_SECONDS << " s";
    for (const std::string& name : outcome.gone) ADD_FAILURE() << "the input " << name << " was removed";
    if (regenerating())
        regenerate(caseDir, outcome);
    else
        compare(caseDir, outcome);
}

INSTANTIATE_TEST_SUITE_P(Reference, Run, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

}  // namespace vexo
