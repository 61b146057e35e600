/*
 * Turns a run directory into a score or a reason for having none. scoreRun first looks at the exit
 * status and final.gr; a run that did not finish gets its reason from the status and the last
 * lines of its output files. For a finished run it reads G and the residuals, then computes chi2,
 * the noise of G and the errors at the held-out points. The helpers throw on malformed files, and
 * scoreRun turns those exceptions into the reason.
 */
#include "run_score.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "text_files.h"

namespace scan {

double predictF(const std::vector<double>& G, double dR, double Q) {
    double sum = 0;
    // The first point is skipped because its sine is 0, and the last is left out of the sum as
    // well. Fewer than three points give 0.
    for (std::size_t j = 1; j + 1 < G.size(); ++j) sum += G[j] * std::sin(Q * (static_cast<double>(j) * dR));
    return dR * sum;
}

namespace {

// vexo's exponential: no overflow trap, a clean infinity or zero beyond the range.
double boundedExp(double x) {
    constexpr double limit = 709.7827128933839;
    if (x > limit) return HUGE_VAL;
    if (x <= -limit) return 0;
    return std::exp(x);
}

// The last line that is not blank, trimmed at both ends. An absent or blank file gives an empty
// string, which the callers read as "nothing said".
std::string lastLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line)) {
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos) last = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
    }
    return last;
}

// The reason a run that did not reach its end gives, from its exit status.
std::string failureReason(const std::filesystem::path& runDir, const std::string& status, bool hasFinalGr) {
    // The time limit is looked at first because the runner enforces it with a stop of its own;
    // judged by status alone, such a run could pass for one ended by a signal.
    std::string limit = lastLine(runDir / runTimeLimitFile);
    if (!limit.empty()) return "stopped at the run time limit of " + limit + " s";
    if (status.rfind("signal ", 0) == 0) return "killed by " + status;
    int code = std::atoi(status.c_str());
    // vexo refuses an input with status 2 and writes no file.
    if (code == 2 || (code == 0 && !hasFinalGr)) {
        std::string message = lastLine(runDir / stdoutFile);
        std::string detail = lastLine(runDir / stderrFile);
        std::string reason = "failed: " + (message.empty() ? std::string("no message") : message);
        if (!detail.empty()) reason += " (" + detail + ")";
        return reason;
    }
    if (code == 0) return "ended by q";
    // A status of 143 reads as signal 15, since 143 - 128 = 15.
    if (code > 128 && code < 128 + 64) return "stopped by signal " + std::to_string(code - 128);
    std::string detail = lastLine(runDir / stderrFile);
    return "exit status " + std::to_string(code) + (detail.empty() ? "" : ": " + detail);
}

// vexo's status when a signal stopped it is 128 plus the signal, and so is a
// shell's for a child the signal killed; the runner writes "signal N" for one
// it saw killed.
bool endedBySignal(const std::filesystem::path& runDir, const std::string& status) {
    if (!lastLine(runDir / runTimeLimitFile).empty()) return false;
    if (status.rfind("signal ", 0) == 0) return true;
    const int code = std::atoi(status.c_str());
    return code > 128 && code < 128 + 64;
}

std::vector<double> finalG(const std::filesystem::path& path, int nG) {
    std::vector<tables::NumberRow> rows = readNumberRows(path);
    // The R grid has nG intervals and so nG + 1 points, both ends included.
    if (rows.size() != static_cast<std::size_t>(nG) + 1)
        throw std::runtime_error("final.gr has " + std::to_string(rows.size()) + " rows, expected " +
                                 std::to_string(nG + 1));
    std::vector<double> G;
    for (const tables::NumberRow& row : rows) {
        if (row.values.size() < 2) throw std::runtime_error("final.gr has a row without G");
        if (!std::isfinite(row.values[1])) throw std::runtime_error("final.gr holds a G that is not finite");
        G.push_back(row.values[1]);
    }
    return G;
}

double chi2OfIff(const std::filesystem::path& path, std::size_t trainingCount) {
    std::vector<tables::NumberRow> rows = readNumberRows(path);
    if (rows.size() != trainingCount)
        throw std::runtime_error("final.iff has " + std::to_string(rows.size()) + " rows, expected " +
                                 std::to_string(trainingCount));
    double chi2 = 0;
    for (const tables::NumberRow& row : rows) {
        if (row.values.size() < 3) throw std::runtime_error("final.iff has a row without Fcalc - Fexp");
        // Dividing by Q before squaring gives chi2 the same weighting as the held-out errors in
        // scoreRun.
        double misfit = row.values[2] / row.values[0];
        chi2 += misfit * misfit;
    }
    return chi2;
}

}  // namespace

double windowNoise(double p0, double p1, double p2, double p3, double p4, double powS) {
    // The weights -1, 16, -30, 16, -1 add up to 0, so a constant or straight stretch of G
    // contributes nothing and curvature does.
    double A = std::fabs((((16 * p1 - p0) - 30 * p2) + 16 * p3) - p4);
    double e1 = boundedExp(powS * std::fabs(p2 - p0));
    double e2 = boundedExp(powS * std::fabs(p4 - p2));
    // The window 0, 0, 1, 0, 0 gives A = 30, and with powS 0 both exponentials are 1, so the term
    // is 900 / 2 = 450. A positive powS lowers the term where G changes steeply across the window.
    return A * A / (e2 + e1);
}

double totalNoise(const std::vector<double>& G, double powS) {
    double sum = 0;
    // Only points with two neighbours on either side are centres, so fewer than five points sum to
    // 0.
    for (std::size_t j = 2; j + 2 < G.size(); ++j)
        sum += windowNoise(G[j - 2], G[j - 1], G[j], G[j + 1], G[j + 2], powS);
    return sum;
}

RunScore scoreRun(const std::filesystem::path& runDir, const RunGrid& grid, const std::vector<DataPoint>& heldOut,
                  std::size_t trainingCount) {
    RunScore score;
    {
        std::ifstream in(runDir / runTimeFile);
        // An unreadable time becomes -1 and does not keep the run from being scored.
        if (!(in >> score.seconds)) score.seconds = -1;
    }
    std::string status;
    {
        std::ifstream in(runDir / exitStatusFile);
        if (!in || !std::getline(in, status)) {
            score.reason = notRunReason;
            return score;
        }
    }
    bool hasFinalGr = std::filesystem::exists(runDir / "final.gr");
    // Status 1 is how a completed run ends, 0 included among the failures; final.gr must exist as
    // well.
    if (status != "1" || !hasFinalGr) {
        score.reason = failureReason(runDir, status, hasFinalGr);
        score.stopped = endedBySignal(runDir, status);
        return score;
    }
    try {
        std::vector<double> G = finalG(runDir / "final.gr", grid.nG);
        score.chi2 = chi2OfIff(runDir / "final.iff", trainingCount);
        score.noise = totalNoise(G, grid.powS);
        for (const DataPoint& p : heldOut) {
            double misfit = (predictF(G, grid.dR, p.Q) - p.F) / p.Q;
            score.heldOutError.push_back(misfit * misfit);
        }
        // Set last, so an exception from any step above leaves the run unscored.
        score.scored = true;
    } catch (const std::exception& e) {
        // The reason names the file alone, so that it does not depend on where the scan is.
        score.reason = e.what();
        std::string prefix = runDir.string() + "/";
        for (std::size_t at; (at = score.reason.find(prefix)) != std::string::npos;)
            score.reason.erase(at, prefix.size());
    }
    return score;
}

}  // namespace scan
