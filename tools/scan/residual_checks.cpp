/*
 * Tests whether neighbouring residuals resemble each other more, or less, than independent noise
 * would: residualStructure computes the correlation and its limit, and structureWarning words the
 * result, with the sign choosing between two explanations.
 */
#include "residual_checks.h"

#include <cmath>
#include <cstdio>

namespace scan {

ResidualStructure residualStructure(const std::vector<double>& standardised) {
    ResidualStructure s;
    s.points = standardised.size();
    // The early return leaves structured false, so a short series produces no warning.
    if (s.points < fewestStructurePoints) return s;
    double mean = 0;
    for (double z : standardised) mean += z;
    mean /= static_cast<double>(s.points);
    double squares = 0, products = 0;
    for (std::size_t i = 0; i < s.points; ++i) {
        squares += (standardised[i] - mean) * (standardised[i] - mean);
        if (i > 0) products += (standardised[i] - mean) * (standardised[i - 1] - mean);
    }
    // Residuals that are all equal have no variance; 0 stands in for the undefined 0/0.
    s.lag1 = squares > 0 ? products / squares : 0;
    // For 400 points the limit is 3/20 = 0.15, so 0.2 and -0.2 both count as structured.
    s.limit = structureSigmas / std::sqrt(static_cast<double>(s.points));
    s.structured = std::fabs(s.lag1) > s.limit;
    return s;
}

std::string structureWarning(const ResidualStructure& structure) {
    if (!structure.structured) return "";
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "lag-1 autocorrelation %.2f over %zu points, noise stays within +-%.2f",
                  structure.lag1, structure.points, structure.limit);
    if (structure.lag1 > 0)
        return std::string("warning: the residuals of the final fit are structured along Q (") + numbers +
               "): the replicas resample misfit or correlated noise as independent noise, so the band understates "
               "the error";
    return std::string("warning: the residuals of the final fit alternate in sign more than noise does (") + numbers +
           "): the fit has taken up part of the noise, the residuals hold less than the data do, and the band "
           "understates the error";
}

}  // namespace scan
