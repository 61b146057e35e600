#include "density_check.h"

namespace physics {

DensityCheck checkDensity(const std::vector<double>&, const std::vector<double>&, double) {
    DensityCheck check;
    check.reason = "the density check is not built yet";
    return check;
}

std::string densityWarning(const DensityCheck&, double) { return {}; }

}  // namespace physics
