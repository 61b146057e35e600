#include "equal_steps.h"

#include <algorithm>
#include <cstdio>

std::vector<FQPoint> onEqualSteps(const std::vector<FQPoint>& points, double stepTolerance,
                                  std::vector<std::string>& notes) {
    std::size_t last = points.size() - 1;
    double meanStep = (points[last].Q - points[0].Q) / static_cast<double>(last);
    double smallest = points[1].Q - points[0].Q;
    double largest = smallest;
    for (std::size_t k = 1; k < last; ++k) {
        double step = points[k + 1].Q - points[k].Q;
        smallest = std::min(smallest, step);
        largest = std::max(largest, step);
    }
    double deviation = std::max(largest - meanStep, meanStep - smallest) / meanStep;
    if (deviation <= stepTolerance) return points;

    std::vector<FQPoint> resampled(points.size());
    std::size_t k = 0;
    for (std::size_t j = 0; j <= last; ++j) {
        // j * dQ + Qmin is how vexo places point j; the last point keeps its Q, which vexo reads as Qmax.
        double Q = j == last ? points[last].Q : static_cast<double>(j) * meanStep + points[0].Q;
        while (k + 1 < last && points[k + 1].Q < Q) ++k;
        double t = (Q - points[k].Q) / (points[k + 1].Q - points[k].Q);
        // (1 - t) a + t b, not a + t (b - a): exact at both ends of a segment, so points that fall on the old
        // grid keep their values.
        resampled[j] = {Q, (1.0 - t) * points[k].F + t * points[k + 1].F};
    }
    char note[256];
    std::snprintf(note, sizeof note,
                  "Q steps are not equal: from %g to %g, up to %.3g%% off their mean %g; resampled by linear "
                  "interpolation onto %zu points with equal steps of %.10g",
                  smallest, largest, 100.0 * deviation, meanStep, points.size(), meanStep);
    notes.push_back(note);
    return resampled;
}
