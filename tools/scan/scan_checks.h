#pragma once
// What physics says of a scan's data and of its result, beyond the scores:
// each finding a warning that says what to do. The summary prints them and
// result.gr's header names them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "folds.h"
#include "run_lengths.h"
#include "scan_ini.h"
#include "weight_choice.h"
#include "weight_row.h"

namespace scan {

struct Warning {
    std::string name;  // one word, for result.gr's header
    std::string text;  // what was found and what to do
};

// g(R) = 1 + G / (4 pi ro0 R) at R = i dR, with vexo's pi and order of
// operations, so that it is final.gr's own g; 0 at R = 0.
double pairDistribution(double G, std::size_t i, double dR, double ro0);

// Before the runs: the density that the slope of the direct transform below
// the first peak implies, against ro0.
std::optional<Warning> dataDensityCheck(const std::vector<DataPoint>& data, double ro0);

// g(R) of the final result is checked from here to the end of the grid:
// beyond Rdown when the low-R constraint is on, else from R = 1 A, the
// closest that atoms come, below which the division by R magnifies the noise
// of G into g.
std::size_t firstCheckedPoint(const Ini& ini);
inline constexpr double lowestPlausibleG = -0.1;
// G on the grid R = i dR, i = 0 .. nG.
std::optional<Warning> lowGCheck(const std::vector<double>& G, const Ini& ini);

// The Q sum rule's density and the R sum rule's norm of a result, as vexo
// gives them.
struct SumRules {
    bool read = false;
    double density = 0;
    double norm = 0;
};
// From the run's run-info.txt, in full precision, else from the last summary
// line of its vexo.err; read false when neither holds them.
SumRules readSumRules(const std::filesystem::path& runDir);
inline constexpr double densityTolerance = 0.5;  // of ro0
inline constexpr double normTolerance = 0.3;     // about the target -1
std::vector<Warning> sumRuleChecks(const SumRules& sums, double ro0, const std::vector<DataPoint>& data);

// A weight the scan did not settle: the chosen or the lowest one at an end of
// the final grid, or their runs continued to the limit without settling.
std::vector<Warning> settlingChecks(const std::vector<WeightRow>& rows, const Choice& choice, const std::string& key,
                                    const Settling& settling, Folding folding);

}  // namespace scan
