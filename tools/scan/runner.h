#pragma once
// Runs the runs of run directories, up to a number at once: each as a
// calculation in a thread of this process, or as vexo unattended with stdin
// from /dev/null, its output in files of the run directory. Either way the
// directory receives vexo's files, and the exit status and run time as
// run.sh would write them.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace scan {

struct RunnerOptions {
    // Each length a calculation of this process; else a vexo process.
    bool inProcess = false;
    // The vexo that the lengths run as, and that run.sh names.
    std::filesystem::path vexo;
    unsigned jobs = 1;
    bool progress = false;  // draw a progress bar on stderr
    std::string label;      // shown before the bar
    // Called when a run has finished (exit status 1); true starts it again at
    // once in the same directory, so that vexo continues it. Unset: never.
    std::function<bool(const std::filesystem::path& runDir)> again;
    // Seconds a run may take over all its lengths, 0 for no limit. A run past
    // it is stopped as one SIGTERM to its process group stops vexo (in
    // process: at the end of its pass) and then waited for; its directory
    // receives runTimeLimitFile.
    double timeLimit = 0;
};

// Returns false when the user stopped the scan (SIGINT, SIGTERM, SIGHUP): the
// runs under way are then ended as by SIGTERM (they write their files and end
// as stopped; a second signal kills vexo processes) and no further run is
// started.
bool runAll(const std::vector<std::filesystem::path>& runDirs, const RunnerOptions& options);

// vexo for this scan: the given path, else next to this program, else on PATH.
// Throws std::runtime_error when none is found.
std::filesystem::path findVexo(const std::string& given);

// The vexo that run.sh names when the runs go in process: findVexo's, else
// the bare name, looked up on PATH when the script runs. Never throws: no
// vexo is needed until someone runs a script.
std::filesystem::path vexoForScripts();

}  // namespace scan
