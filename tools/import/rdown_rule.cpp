#include "rdown_rule.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "files/number_format.h"

namespace rdown {

namespace {

// g(R_i) for i = 0..nG; g(0) is left at 0, where 1/R has no value and the search never looks.
std::vector<double> directTransformG(std::span<const double> Q, std::span<const double> F, double dR, int nG,
                                     double ro0) {
    const std::size_t last = Q.size() - 1;
    std::vector<double> weightedF(Q.size());
    for (std::size_t j = 0; j <= last; ++j) {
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

}  // namespace

RdownChoice rdownFromData(std::span<const double> Q, std::span<const double> F, double dR, double Rmax, double ro0) {
    const int nG = static_cast<int>(std::floor(Rmax / dR));
    const double resolution = std::numbers::pi / Q.back();
    const std::vector<double> g = directTransformG(Q, F, dR, nG, ro0);
    const int start = static_cast<int>(std::floor(resolution / dR)) + 1;

    int peak = start;
    while (peak < nG && !(g[peak] > 1 && g[peak] >= g[peak - 1] && g[peak] >= g[peak + 1])) ++peak;
    if (peak >= nG) {
        throw RdownFailure("g(R) of the direct transform has no peak above 1 between the resolution pi/Qmax = " +
                           vexo::generalText(resolution) + " A and Rmax");
    }
    int below = peak;
    while (below > start && g[below] >= 0.5) --below;
    if (g[below] >= 0.5) {
        throw RdownFailure("g(R) of the direct transform does not fall below 1/2 between the resolution pi/Qmax = " +
                           vexo::generalText(resolution) +
                           " A and its first peak at R = " + vexo::generalText(peak * dR) + " A");
    }
    // g rises through 1/2 between the grid points below and below + 1.
    const double fraction = (0.5 - g[below]) / (g[below + 1] - g[below]);
    const double halfRiseR = (below + fraction) * dR;
    return {halfRiseR, peak * dR, g[peak], resolution, halfRiseR - resolution};
}

}  // namespace rdown
