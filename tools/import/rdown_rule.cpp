/*
 * Chooses Rdown from a g(R) sampled on the grid i * dR. rdownFromData sums F(Q) into g, finds the
 * first peak above 1 beyond the resolution, walks down from it to the crossing of 1/2 and takes
 * the resolution off; it then repeats the walk from the highest point as a second opinion. Nothing
 * is kept between calls: the RdownChoice carries the result to rdownNote, which turns it into text
 * and decides whether to warn.
 */
#include "rdown_rule.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "files/number_format.h"

namespace rdown {

namespace {

// g(R_i) for i = 0..nG; g(0) is left at 0, where 1/R has no value and the search never looks.
std::vector<double> directTransformG(std::span<const double> Q, std::span<const double> F, double dR, int nG,
                                     double ro0) {
    // Q must not be empty, as size() - 1 would wrap round.
    const std::size_t last = Q.size() - 1;
    std::vector<double> weightedF(Q.size());
    for (std::size_t j = 0; j <= last; ++j) {
        // Each point gets half the distance between its neighbours, an end point half its only
        // step: Q = 1, 2, 4 gives weights 0.5, 1.5 and 1, the trapezoid rule for unequal steps.
        double width = (j == last ? Q[j] : Q[j + 1]) - (j == 0 ? Q[j] : Q[j - 1]);
        weightedF[j] = 0.5 * width * F[j];
    }
    std::vector<double> g(static_cast<std::size_t>(nG) + 1, 0.0);
    for (int i = 1; i <= nG; ++i) {
        double R = i * dR;
        double sum = 0;
        for (std::size_t j = 0; j <= last; ++j) sum += weightedF[j] * std::sin(Q[j] * R);
        double G = 2.0 / std::numbers::pi * sum;
        g[static_cast<std::size_t>(i)] = 1.0 + G / (4.0 * std::numbers::pi * ro0 * R);
    }
    return g;
}

// The point below which g first falls under 1/2 going down from peak, not below start; none when it does not.
std::optional<int> lastPointBelowHalf(const std::vector<double>& g, int peak, int start) {
    int below = peak;
    while (below > start && g[below] >= 0.5) --below;
    if (g[below] >= 0.5) return std::nullopt;
    return below;
}

// Where g rises through 1/2 between the grid points below and below + 1.
double halfRise(const std::vector<double>& g, int below, double dR) {
    // g[below] is under 1/2 and g[below + 1] is not, so the divisor is above 0: values of 0.2 and
    // 0.7 put the crossing 0.6 of a step above below.
    const double fraction = (0.5 - g[below]) / (g[below + 1] - g[below]);
    return (below + fraction) * dR;
}

}  // namespace

RdownChoice rdownFromData(std::span<const double> Q, std::span<const double> F, double dR, double Rmax, double ro0) {
    const int nG = static_cast<int>(std::floor(Rmax / dR));
    const double resolution = std::numbers::pi / Q.back();
    const std::vector<double> g = directTransformG(Q, F, dR, nG, ro0);
    // The first grid point above the resolution, at least 1, so that g[peak - 1] exists: 0.2618 /
    // 0.02 gives 14, R = 0.28.
    const int start = static_cast<int>(std::floor(resolution / dR)) + 1;

    int peak = start;
    while (peak < nG && !(g[peak] > 1 && g[peak] >= g[peak - 1] && g[peak] >= g[peak + 1])) ++peak;
    // Also reached when start is itself at or past nG, before anything indexes g with it.
    if (peak >= nG) {
        throw RdownFailure("g(R) of the direct transform has no peak above 1 between the resolution pi/Qmax = " +
                           vexo::generalText(resolution) + " A and Rmax");
    }
    const std::optional<int> below = lastPointBelowHalf(g, peak, start);
    if (!below) {
        throw RdownFailure("g(R) of the direct transform does not fall below 1/2 between the resolution pi/Qmax = " +
                           vexo::generalText(resolution) +
                           " A and its first peak at R = " + vexo::generalText(peak * dR) + " A");
    }
    const double halfRiseR = halfRise(g, *below, dR);
    int highest = start;
    // The peak found above lies in this range, so g[highest] ends above 1; of equal heights the
    // first is kept.
    for (int i = start; i < nG; ++i) {
        if (g[i] > g[highest]) highest = i;
    }
    std::optional<double> RdownOfHighestPeak;
    if (const std::optional<int> belowHighest = lastPointBelowHalf(g, highest, start)) {
        RdownOfHighestPeak = halfRise(g, *belowHighest, dR) - resolution;
    }
    return {halfRiseR,    peak * dR,  g[peak],           resolution, halfRiseR - resolution,
            highest * dR, g[highest], RdownOfHighestPeak};
}

std::string rdownNote(const RdownChoice& choice, const std::string& rdownText) {
    std::string note = "--rdown auto: Rdown = " + rdownText +
                       " A, with the constraint on: g(R) of the direct transform rises through 1/2 at R = " +
                       vexo::generalText(choice.halfRiseR) +
                       " A below its first peak (g = " + vexo::generalText(choice.peakG) +
                       " at R = " + vexo::generalText(choice.peakR) +
                       " A), less the resolution pi/Qmax = " + vexo::generalText(choice.resolution) + " A";
    // Heights count from g = 1: 1.2 against 2.6 warns, as 0.2 is under 0.4. A first peak that is
    // itself the highest cannot warn.
    if (choice.peakG - 1 < (choice.highestPeakG - 1) / 4) {
        note += "; warning: that peak is far lower than the highest (g = " + vexo::generalText(choice.highestPeakG) +
                " at R = " + vexo::generalText(choice.highestPeakR) + " A) and may be a ripple of the transform";
        if (choice.RdownOfHighestPeak) {
            note += "; if it is, the same rule on the highest peak gives Rdown = " +
                    vexo::generalText(*choice.RdownOfHighestPeak) + " A, to be given by hand";
        }
    }
    return note;
}

}  // namespace rdown
