#pragma once
// The check that a column of a file lies on an equally spaced grid.

#include <vector>

namespace vexo {

// A value of the column and the line of the file that holds it.
struct GridPoint {
    double value;
    int line;
};

// The first point that strays more than a tenth of a step from its place,
// start + i*step, or nullptr: values printed with a few digits pass, a
// column that is not equally spaced does not.
const GridPoint* firstOffGrid(const std::vector<GridPoint>& points, double start, double step);

}  // namespace vexo
