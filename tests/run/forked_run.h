#pragma once
// Whole invocations of the program, each in a child process of its own (the
// program ends with exit() and keeps its state in globals), with a chosen
// trial method, sine budget and lane instructions, in a scratch directory,
// for comparing the files that the methods write.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "ini_text.h"
#include "model/model_state.h"
#include "model/trial_tables.h"
#include "prob/random.h"
#include "run/lane_sweep.h"
#include "run/program.h"
#include "run/trial_move.h"

struct ForkedRun {
    TrialMethod method = TrialMethod::lanes;
    std::size_t sineBudget = DEFAULT_TRIAL_SINE_BUDGET;
    std::string keys;  // standard input: the banner's key, then one per pass
    LaneInstructions instructions = avx2Available() ? LaneInstructions::avx2 : LaneInstructions::portable;
    // Standard error goes here (by default nowhere), outside dir so that it
    // is not taken for a result file.
    std::filesystem::path errorFile = "/dev/null";
};

// Runs "vexo iniName" in dir with stdout on /dev/null. Returns the exit
// status, or 128 + the signal that killed the child.
inline int runInChild(const std::filesystem::path& dir, const std::string& iniName, const ForkedRun& run) {
    std::fflush(nullptr);
    std::cout.flush();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int keys = memfd_create("keys", 0);
        if (keys < 0 || write(keys, run.keys.data(), run.keys.size()) != static_cast<ssize_t>(run.keys.size()) ||
            lseek(keys, 0, SEEK_SET) != 0 || chdir(dir.c_str()) != 0)
            _exit(99);
        const int sink = open("/dev/null", O_WRONLY);
        const int errors = open(run.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (sink < 0 || errors < 0) _exit(99);
        dup2(keys, STDIN_FILENO);
        dup2(sink, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        // The parent process may have left state behind; a program starts
        // from zero.
        resetModelState();
        randomState = 1;
        useTrialMethod(run.method);
        useLaneInstructions(run.instructions);
        setTrialSineBudget(run.sineBudget);
        std::string program = "vexo";
        std::string ini = iniName;
        char* argv[] = {program.data(), ini.data(), nullptr};
        endProgram(runProgram(2, argv));
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A fresh directory under the system's temp directory, removed with its
// contents when the object goes away.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexo-run-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Every regular file of dir, by name.
inline std::map<std::string, std::string> filesIn(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

// A damped oscillation with a little fixed ripple, Q = 0.4 .. 11.95 in
// steps of 0.05 (232 pairs): a data set of realistic size and roughness.
inline std::string rippledFofQ() {
    std::string text;
    for (int i = 0; i < 232; ++i) {
        const double q = 0.4 + 0.05 * i;
        const double f = 2.5 * std::sin(3.7 * q) * std::exp(-0.02 * q * q) - 0.8 * std::exp(-q) +
                         0.01 * std::sin(37.1 * i);
        char line[64];
        std::snprintf(line, sizeof line, "%.6f %.8f\n", q, f);
        text += line;
    }
    return text;
}

// The 16 pairs: data "data.iff", temp file "run.gr", a 0.05 / 10 grid,
// NMCS 3000, otherwise the sample values; `changes` replaces values by key.
inline std::string runIni(const std::map<std::string, std::string>& changes = {}) {
    return iniWith({{"Name_of_input_file", "data.iff"}, {"Name_of_temp_GR_file", "run.gr"}, {"Rmax", "10"},
                    {"NMCS", "3000"}, {"ro0", "0.0213"}},
                   changes);
}
