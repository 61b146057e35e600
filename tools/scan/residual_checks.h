#pragma once
// Whether the residuals of the final fit look like noise. The replicas resample
// them as independent draws. Neighbours more alike than noise makes them are
// misfit the walk left, or noise correlated from point to point, resampled as
// independent noise; neighbours less alike are noise whose smooth part the fit
// has taken up, so that the residuals hold less noise than the data. Either way
// the band understates the error.
#include <cstddef>
#include <string>
#include <vector>

namespace scan {

struct ResidualStructure {
    std::size_t points = 0;
    double lag1 = 0;   // the lag-1 autocorrelation of the standardised residuals
    double limit = 0;  // structured beyond it, either way
    bool structured = false;
};

// Independent noise gives a lag-1 autocorrelation of about 0 with a standard
// deviation of 1/sqrt(n); beyond structureSigmas of those, on either side, the
// residual is structured.
inline constexpr double structureSigmas = 3;
// Fewer points say too little to tell.
inline constexpr std::size_t fewestStructurePoints = 20;
ResidualStructure residualStructure(const std::vector<double>& standardised);

// The warning for a structured residual; empty otherwise.
std::string structureWarning(const ResidualStructure& structure);

}  // namespace scan
