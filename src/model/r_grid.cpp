#include "model/r_grid.h"

#include <cmath>
#include <cstdint>

namespace vexo {

std::optional<RGrid> rGridOfSettings(const Settings& settings) {
    const double lastIndex = std::floor(settings.Rmax / settings.dR);
    // The bound guards every R array; it also refuses +inf (dR = 0).
    if (lastIndex >= MAX_POINTS) return std::nullopt;
    const int32_t nG = std::isnan(lastIndex) || lastIndex < INT32_MIN ? -1 : static_cast<int32_t>(lastIndex);
    return RGrid{settings.dR, settings.Rmax, nG};
}

}  // namespace vexo
