/*
 * Points are added in front of equally spaced data, down to the lowest grid point above Q = 0. The
 * first measured points give a mean S(Q), and the added ones get the F(Q) of that constant level
 * on the data's own step. At least two points with Q > 0 are needed, as the step divides by their
 * number less one and the level by Q. The note is built later from the result alone.
 */
#include "low_q_extension.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/number_format.h"
#include "import_failure.h"

LowQExtension extendToLowQ(const std::vector<FQPoint>& points, const std::string& fileName) {
    const std::size_t levelPoints = std::min<std::size_t>(LOW_Q_LEVEL_POINTS, points.size());
    double sumS = 0;
    // F = Q(S - 1) solved for S: F = -0.9 at Q = 1 means S = 0.1.
    for (std::size_t j = 0; j < levelPoints; ++j) sumS += 1.0 + points[j].F / points[j].Q;
    const double level = sumS / static_cast<double>(levelPoints);

    const double Qmin = points.front().Q;
    const double dQ = (points.back().Q - Qmin) / static_cast<double>(points.size() - 1);
    // Grid points strictly above 0; a Qmin that is a whole number of steps, up to its rounding, has its
    // lowest grid point at Q = 0, which is left out.
    const double stepsBelow = std::ceil(Qmin / dQ - 1e-6) - 1;
    // With a step of 0.1, Qmin = 0.5 allows 4 points, 0.4 down to 0.1, and Qmin = 0.55 allows 5,
    // 0.45 down to 0.05. The sum stays a double until it is known to be small, since a tiny step
    // could give a count no int holds.
    const double total = static_cast<double>(points.size()) + stepsBelow;
    if (total > MAX_VEXO_POINTS) {
        char count[32];
        std::snprintf(count, sizeof count, "%.0f", total);
        throw ImportFailure(fileName + ": extended to low Q, the data would have " + count +
                            " points; vexo reads at most " + std::to_string(MAX_VEXO_POINTS));
    }
    const int added = static_cast<int>(stepsBelow);

    LowQExtension extension{{}, added, level, static_cast<int>(levelPoints)};
    extension.points.reserve(points.size() + static_cast<std::size_t>(added));
    // Counting k down puts the lowest Q first, so Q increases through the added points and on into
    // the measured ones.
    for (int k = added; k >= 1; --k) {
        double Q = Qmin - k * dQ;
        extension.points.push_back({Q, Q * (level - 1.0)});
    }
    extension.points.insert(extension.points.end(), points.begin(), points.end());
    return extension;
}

std::string extensionNote(const LowQExtension& extension) {
    const FQPoint& first = extension.points.front();
    if (extension.added == 0) {
        return "--extend-low-q: no point added: the first point, Q = " + vexo::generalText(first.Q) +
               ", is the first of its grid above 0";
    }
    // The added points lead the vector, so the last of them stands at added - 1.
    const FQPoint& lastAdded = extension.points[static_cast<std::size_t>(extension.added) - 1];
    return "--extend-low-q: added " + std::to_string(extension.added) + (extension.added == 1 ? " point" : " points") +
           " from Q = " + vexo::generalText(first.Q) + " to " + vexo::generalText(lastAdded.Q) +
           " with S(Q) = " + vexo::generalText(extension.level) + ", the mean of the first " +
           std::to_string(extension.levelPoints) + " measured points";
}
