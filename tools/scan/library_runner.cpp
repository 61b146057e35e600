#include "library_runner.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/number_format.h"
#include "files/result_targets.h"
#include "files/run_locks.h"
#include "run_score.h"
#include "scan_plan.h"
#include "vexo/vexo.h"

namespace scan {

namespace {

// vexo's statuses.
constexpr int statusFinished = 1;
constexpr int statusRefused = 2;
constexpr int statusNotWritten = 3;
constexpr int statusStopped = 128 + SIGTERM;  // the scan stops a vexo with SIGTERM
constexpr int statusOwnError = 70;

// A log file written as it goes, so that a run under way can be looked at.
class Log {
public:
    explicit Log(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "w")) {}
    ~Log() {
        if (file_) std::fclose(file_);
    }
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    bool open() const { return file_ != nullptr; }
    void line(const std::string& text) {
        std::fprintf(file_, "%s\n", text.c_str());
        std::fflush(file_);
    }

private:
    std::FILE* file_;
};

std::string number(double value) { return vexo::generalText(value); }

// A file of the run directory as vexo, which runs there, names it.
std::string asNamedInside(std::string text, const std::string& runDir) {
    const std::string prefix = runDir + "/";
    for (std::size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
    return text;
}

// As vexo writes a report: the details on standard error, the message on
// standard output; true when it refused.
bool written(const vexo::Report& report, const std::filesystem::path& runDir, Log& out, Log& err) {
    for (const std::string& detail : report.details) err.line("vexo: " + asNamedInside(detail, runDir.string()));
    for (const std::string& line : report.refusal) out.line(asNamedInside(line, runDir.string()));
    return report.refused();
}

std::string inRunDir(const std::filesystem::path& runDir, const std::string& name) {
    return !name.empty() && name.front() == '/' ? name : (runDir / name).string();
}

std::string acceptedText(int64_t accepted, int32_t NMCS) {
    char text[96];
    std::snprintf(text, sizeof text, "Accepted steps: %lld of %ld (%.1f %%)", static_cast<long long>(accepted),
                  static_cast<long>(NMCS), NMCS > 0 ? 100.0 * static_cast<double>(accepted) / NMCS : 100.0);
    return text;
}

std::string clockText(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// The grid and the step in force, as the status screen shows them.
void writeGrid(const vexo::Result& result, Log& out) {
    const std::size_t nG = result.R.empty() ? 0 : result.R.size() - 1;
    const std::size_t nQ = result.Q.empty() ? 0 : result.Q.size() - 1;
    const double dQ = nQ > 0 ? (result.Q.back() - result.Q.front()) / static_cast<double>(nQ) : 0;
    out.line("Rmax = " + number(result.R.empty() ? 0 : result.R.back()) + "    dR = " + number(result.dR) +
             "    nG = " + std::to_string(nG) + "    dG = " + number(result.last.dG));
    out.line("Qmax = " + number(result.Q.empty() ? 0 : result.Q.back()) + "    dQ = " + number(dQ) +
             "    nQ = " + std::to_string(nQ));
}

// vexo's last line on standard error.
std::string summary(const vexo::Result& result, bool allWritten) {
    return "vexo: " + std::to_string(result.accepted) + " of " + std::to_string(result.settings.NMCS) +
           " accepted steps in " + std::to_string(result.passes) + " passes; the result has chi2(Q) " +
           number(result.chi2) + ", noise " + number(result.noise) + ", density " + number(result.density) + ", norm " +
           number(result.norm) + "; " + (result.end == vexo::RunEnd::stopped ? "stopped by SIGTERM" : "NMCS reached") +
           "; " + (allWritten ? "every result file written" : "NOT every result file written");
}

int runLength(const std::filesystem::path& runDir, const std::atomic<bool>& stop, Log& out, Log& err) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    out.line(std::string("vexo ") + vexo::version() + ", run by vexo-scan in " + runDir.string());
    const std::string iniFile = (runDir / runIniFile).string();
    const vexo::Reading<vexo::Settings> ini = vexo::readIniFile(iniFile);
    if (written(ini.report, runDir, out, err)) return statusRefused;
    const vexo::Settings& settings = ini.value;
    const std::string dataFile = inRunDir(runDir, settings.Name_of_input_file);
    const std::string tempGrFile = inRunDir(runDir, settings.Name_of_temp_GR_file);

    // The checks and locks of vexo's start-up: a vexo started by hand in the
    // directory (its run.sh) and this run never write over each other.
    const std::vector<std::string> resultFiles = {(runDir / "start.gr").string(), (runDir / "final.gr").string(),
                                                  (runDir / "final.iff").string(), tempGrFile};
    vexo::Report checked = vexo::checkResultFiles(iniFile, dataFile, resultFiles);
    vexo::ProcessLock tempGrLock, directoryLock;
    if (!checked.refused()) checked.add(vexo::lockTempGr(tempGrFile, tempGrLock));
    if (!checked.refused()) checked.add(vexo::lockResultDirectory(runDir.string(), tempGrFile, directoryLock));
    if (written(checked, runDir, out, err)) return statusRefused;
    vexo::removeLeftoverTemporaryFiles(resultFiles);

    const vexo::Reading<vexo::FqData> data = vexo::readFqFile(dataFile);
    if (written(data.report, runDir, out, err)) return statusRefused;
    vexo::Reading<std::optional<vexo::WalkStart>> previous = vexo::readTempGrFile(tempGrFile);
    if (written(previous.report, runDir, out, err)) return statusRefused;
    if (previous.value)
        out.line("Continuing previous MC calculations on: " + settings.Name_of_input_file + "  and  " +
                 settings.Name_of_temp_GR_file + " (dG = " + number(previous.value->dG) + ")");
    else
        out.line("Starting new MC calculations on: " + settings.Name_of_input_file);

    // As vexo ends at once for a signal before its loop: no file written.
    if (stop.load()) {
        out.line("Stopped before the walk began: no result file written");
        return statusStopped;
    }
    vexo::ReconstructOptions options;
    options.start = std::move(previous.value);
    options.stopRequest = &stop;
    // About once a second, as vexo's log holds its progress line.
    options.observerInterval = 1.0;
    options.observer = [&](const vexo::Progress& progress) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        out.line(acceptedText(progress.accepted, progress.NMCS) + "    passes " + std::to_string(progress.passes) +
                 "    lambda*chi2(Q) " + number(progress.chi2) + "    dG " + number(progress.dG) + "    elapsed " +
                 clockText(elapsed));
    };
    const vexo::Result result = vexo::reconstruct(settings, data.value, options);
    if (written(result.report, runDir, out, err)) return statusRefused;

    vexo::RunSource source;
    source.program = "vexo-scan";
    vexo::Reading<vexo::DataProvenance> provenance = vexo::dataProvenance(dataFile, data.value);
    if (provenance.report.refused())
        // As vexo does: the run's results stand; only their provenance lacks the data's checksum.
        for (const std::string& line : provenance.report.refusal) err.line("run-info.txt names no data file: " + line);
    else
        source.data = provenance.value;
    const vexo::Report files = vexo::writeResults(result, runDir.string(), source);
    const bool allWritten = files.details.empty();
    written(files, runDir, out, err);
    writeGrid(result, out);
    out.line(acceptedText(result.accepted, result.settings.NMCS) + " in " + std::to_string(result.passes) +
             " passes, " + clockText(std::chrono::duration<double>(Clock::now() - begin).count()));
    out.line("chi2(Q) " + number(result.chi2) + "    Noise(R) " + number(result.noise) + "    Density " +
             number(result.density) + "    Norm(G) " + number(result.norm));
    out.line(result.end == vexo::RunEnd::stopped ? "Stopped by vexo-scan at the end of a pass" : "NMCS reached");
    err.line(summary(result, allWritten));
    // A stop whose files are not all there must not claim that it can be continued.
    if (!allWritten) return statusNotWritten;
    return result.end == vexo::RunEnd::stopped ? statusStopped : statusFinished;
}

}  // namespace

int runLengthInProcess(const std::filesystem::path& runDir, const std::atomic<bool>& stop) {
    Log out(runDir / stdoutFile), err(runDir / stderrFile);
    if (!out.open() || !err.open()) return 127;  // as a vexo that cannot be started
    try {
        return runLength(runDir, stop, out, err);
    } catch (const std::exception& e) {
        err.line(std::string("vexo-scan: ") + e.what());
    } catch (...) {
        err.line("vexo-scan: an unknown error");
    }
    return statusOwnError;
}

}  // namespace scan
