#pragma once
// The uncertainty of the final G(R) from the data's own noise: replicas of the
// final run, each on the final fit plus the fit's residuals drawn again with
// replacement with the spread they show along Q (see noise_model.h), and the
// pointwise standard deviation of their G(R) written beside final.gr as
// final-sigma.gr, with a total band that adds the truncation beyond Qmax.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "folds.h"
#include "noise_model.h"
#include "runner.h"
#include "scan_plan.h"

namespace scan {

inline constexpr const char* sigmaFile = "final-sigma.gr";

// final.iff of a run: Q, Fcalc and Fcalc - Fexp.
struct FinalFit {
    std::vector<double> Q, Fcalc, residual;
};

// Throws std::runtime_error naming the file when a row lacks a column or a
// value is not finite.
FinalFit readFinalFit(const std::filesystem::path& path);

// The data of a replica: Fcalc + noise at each point of the data, Q spelled as
// the data file spells it, so that the replica's grid is the data's. Throws
// std::runtime_error when the fit is not on the data's Q points.
std::vector<DataPoint> replicaData(const std::vector<DataPoint>& data, const FinalFit& fit,
                                   const std::vector<double>& noise);

// A replica of extended data (points holding its measured points, data all of
// the data's) extended again from its own measured points, so that the spread
// holds the fit's own uncertainty; where the replica's fit is refused, it
// takes the data's added points as they are.
void extendLikeTheData(std::vector<DataPoint>& points, const std::vector<DataPoint>& data, double Rmax);

// R and G of a final.gr.
struct GrColumns {
    std::vector<double> R, G;
};

// Throws std::runtime_error naming the file when it is not a G(R) with finite
// values.
GrColumns readGrColumns(const std::filesystem::path& path);

// The sample standard deviation at each R over the replicas' G, which must
// all have the same length; needs at least two replicas.
std::vector<double> pointwiseSigma(const std::vector<std::vector<double>>& replicaG);

// The total band: the noise band and the truncation band added in quadrature.
std::vector<double> totalBand(const std::vector<double>& sigma, const std::vector<double>& truncation);

// The lines "R G sigma total" of final-sigma.gr: the noise band third, so
// that readers of the first three columns read what they always did.
std::string sigmaTable(const GrColumns& final, const std::vector<double>& sigma, const std::vector<double>& total);

// The lengths of NMCS accepted steps the final run ran: as many as the longest
// of the chosen weight's scan runs.
std::size_t finalRunLengths(const ScanPlan& plan, const std::string& chosen);

struct ReplicaOutcome {
    bool stopped = false;    // the user stopped the replicas
    bool written = false;    // final-sigma.gr was written
    std::string noiseModel;  // how the residuals' spread runs along Q, as found ("even in S", ...)
    std::string truncation;  // the first-shell fit behind the total band, or why the total band is the noise band
};

// Runs `count` replicas of the final run in finalDir, in parallel, each in
// plan.dir/replicas/replica-K with the final run's INI and data of its own and
// as many lengths as the final run, and writes final-sigma.gr into finalDir
// from the replicas that finished.
ReplicaOutcome runReplicas(const ScanPlan& plan, const std::filesystem::path& finalDir, unsigned count,
                           std::uint64_t seed, const RunnerOptions& runner);

}  // namespace scan
