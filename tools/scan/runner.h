#pragma once
// Runs vexo in run directories, up to a number at once, each unattended with
// stdin from /dev/null and its output in files of the run directory, which
// receives the exit status and run time as run.sh would write them.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace scan {

struct RunnerOptions {
    std::filesystem::path vexo;
    unsigned jobs = 1;
    bool progress = false;  // draw a progress bar on stderr
    std::string label;      // shown before the bar
    // Called when a run has finished (exit status 1); true starts it again at
    // once in the same directory, so that vexo continues it. Unset: never.
    std::function<bool(const std::filesystem::path& runDir)> again;
    // Seconds a run may take over all its lengths, 0 for no limit. A run past
    // it is sent one SIGTERM to its process group and then waited for; its
    // directory receives runTimeLimitFile.
    double timeLimit = 0;
};

// Returns false when the user stopped the scan (SIGINT, SIGTERM, SIGHUP): the
// runs under way are then ended with SIGTERM (they write their files and exit
// as stopped; a second signal kills them) and no further run is started.
bool runAll(const std::vector<std::filesystem::path>& runDirs, const RunnerOptions& options);

// vexo for this scan: the given path, else next to this program, else on PATH.
// Throws std::runtime_error when none is found.
std::filesystem::path findVexo(const std::string& given);

}  // namespace scan
