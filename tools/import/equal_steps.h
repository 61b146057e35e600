#pragma once
#include <string>
#include <vector>

#include "fq_points.h"

// vexo takes only the first and the last Q of its input and trusts the grid in between, so the points must
// stand on equal steps. When a step differs from the mean step by more than stepTolerance (relative), the
// points are resampled by linear interpolation onto as many equal steps between the same end points, and a
// note says so and by how much the steps differed.
std::vector<FQPoint> onEqualSteps(const std::vector<FQPoint>& points, double stepTolerance,
                                  std::vector<std::string>& notes);
