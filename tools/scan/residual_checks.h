#pragma once
// Whether the residuals of the final fit look like noise. The replicas resample
// them as independent draws; a residual with structure along Q (misfit the walk
// left, or noise correlated from point to point) is resampled as if it were
// independent noise, and the band then understates the error.
#include <cstddef>
#include <string>
#include <vector>

namespace scan {

struct ResidualStructure {
    std::size_t points = 0;
    double lag1 = 0;   // the lag-1 autocorrelation of the standardised residuals
    double limit = 0;  // structured above it
    bool structured = false;
};

// Independent noise gives a lag-1 autocorrelation of about 0 with a standard
// deviation of 1/sqrt(n); above structureSigmas of those (one-sided: misfit and
// correlated noise both make neighbours alike) the residual is structured.
inline constexpr double structureSigmas = 3;
// Fewer points say too little to tell.
inline constexpr std::size_t fewestStructurePoints = 20;
ResidualStructure residualStructure(const std::vector<double>& standardised);

// The warning for a structured residual; empty otherwise.
std::string structureWarning(const ResidualStructure& structure);

}  // namespace scan
