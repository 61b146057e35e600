#pragma once
// Whole invocations of the program made in this process, one after the
// other, with a chosen trial method, sine budget and lane instructions, in a
// scratch directory, for comparing the files that the methods write.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "ini_text.h"
#include "run/loop_console.h"
#include "run/program.h"
#include "run_info_text.h"
#include "walk/sample_walk.h"

namespace vexo {

struct InProcessRun {
    TrialMethod method = TrialMethod::lanes;
    std::size_t sineBudget = DEFAULT_TRIAL_SINE_BUDGET;
    std::string keys;  // standard input: the banner's key, then one per pass
    LaneInstructions instructions = bestLaneInstructions();
};

struct InProcessResult {
    int status = -1;
    std::string errors;  // what the error console wrote
    std::unique_ptr<PassCache> cache;
};

// Runs "vexo iniName" in dir, standard output on /dev/null.
inline InProcessResult runInProcess(const std::filesystem::path& dir, const std::string& iniName,
                                    const InProcessRun& run) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    InProcessResult result;
    result.cache = passCacheFor(run.method, run.instructions, run.sineBudget);
    {
        LoopConsole console(run.keys);
        std::string program = "vexo";
        std::string ini = iniName;
        char* argv[] = {program.data(), ini.data(), nullptr};
        result.status = runInvocation(2, argv, *result.cache);
        result.errors = console.errorText();
    }
    std::filesystem::current_path(previous);
    return result;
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

// Every regular file of dir, by name; run-info.txt with its date masked.
inline std::map<std::string, std::string> filesIn(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) {
            const std::string name = entry.path().filename().string();
            files[name] = name == runInfoFile ? maskedRunInfo(readFile(entry.path())) : readFile(entry.path());
        }
    return files;
}

// The 16 pairs: data "data.iff", temp file "run.gr", a 0.05 / 10 grid,
// NMCS 3000, otherwise the sample values; `changes` replaces values by key.
inline std::string runIni(const std::map<std::string, std::string>& changes = {}) {
    return iniWith({{"Name_of_input_file", "data.iff"},
                    {"Name_of_temp_GR_file", "run.gr"},
                    {"Rmax", "10"},
                    {"NMCS", "3000"},
                    {"ro0", "0.0213"}},
                   changes);
}

}  // namespace vexo
