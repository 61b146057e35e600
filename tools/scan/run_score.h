#pragma once
// What one finished run says about its weight: its outcome read from the run
// directory, the chi2 and noise of its final state, and how well its final
// G(R) predicts the points it was not given.
#include <filesystem>
#include <string>
#include <vector>

#include "folds.h"

namespace scan {

// Files a run directory holds besides vexo's own.
inline constexpr const char* exitStatusFile = "exit-status";  // written last: the run is over
inline constexpr const char* runTimeFile = "run-time";        // seconds, informational only
inline constexpr const char* stdoutFile = "vexo.out";
inline constexpr const char* stderrFile = "vexo.err";
inline constexpr const char* runTimeLimitFile = "time-limit";  // the limit in seconds it was stopped at

inline constexpr const char* notRunReason = "not run";  // no exit status: not run, or not over yet

struct RunScore {
    bool scored = false;
    std::string reason;  // why not scored
    double chi2 = 0;
    double noise = 0;
    std::vector<double> heldOutError;  // ((Fpredicted - F)/Q)^2 per held-out point, in Q order
    double seconds = -1;               // -1: unknown
    long long steps = 0;               // accepted steps over all its lengths
    bool unsettled = false;            // continued to the limit without its score settling
    // Ended by a signal, not at the time limit: stopped before its end, or
    // killed, and so without a result yet; run again, it gives one.
    bool stopped = false;
};

// The grid and noise coefficient every run of a scan shares.
struct RunGrid {
    double dR;
    int nG;
    double powS;
};

// F(Q) of G on the R grid: the same trapezoid sum as vexo's,
// dR * sum_{j=1}^{nG-1} G[j] sin(Q * (j*dR)).
double predictF(const std::vector<double>& G, double dR, double Q);

// The five-point window term of vexo's noise and the noise of a whole G.
double windowNoise(double p0, double p1, double p2, double p3, double p4, double powS);
double totalNoise(const std::vector<double>& G, double powS);

// Reads a finished run directory; never throws: anything wrong is the reason.
RunScore scoreRun(const std::filesystem::path& runDir, const RunGrid& grid, const std::vector<DataPoint>& heldOut,
                  std::size_t trainingCount);

}  // namespace scan
