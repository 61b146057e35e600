/*
 * Measures each point against its own computed place, so rounding errors do not add up along the
 * column.
 */
#include "files/equal_grid.h"

#include <cmath>

namespace vexo {

namespace {

constexpr double GRID_TOLERANCE = 0.1;

}  // namespace

const GridPoint* firstOffGrid(const std::vector<GridPoint>& points, double start, double step) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double place = start + static_cast<double>(i) * step;
        // Negated so that a NaN counts as off the grid.
        if (!(std::fabs(points[i].value - place) <= GRID_TOLERANCE * step)) return &points[i];
    }
    return nullptr;
}

}  // namespace vexo
