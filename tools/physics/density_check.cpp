#include "density_check.h"

#include <algorithm>
#include <cmath>

#include "formatted_number.h"

namespace physics {

namespace {

constexpr double pi = 3.141592654;
// Fine enough to place the rise of the first peak, coarse enough to be quick.
constexpr double dR = 0.01;
// Where the first peak is looked for: no atoms come closer than this.
constexpr double closestPeak = 1.0, farthestPeak = 8.0;

// The direct sine transform of the data by the trapezoid rule; below Qmin the
// data are taken as absent.
double directG(const std::vector<double>& Q, const std::vector<double>& F, double R) {
    double sum = 0;
    for (std::size_t j = 0; j < Q.size(); ++j) {
        const double weight = (j == 0 || j + 1 == Q.size()) ? 0.5 : 1.0;
        sum += weight * F[j] * std::sin(Q[j] * R);
    }
    const double dQ = (Q.back() - Q.front()) / static_cast<double>(Q.size() - 1);
    return (2 / pi) * dQ * sum;
}

}  // namespace

DensityCheck checkDensity(const std::vector<double>& Q, const std::vector<double>& F, double expected) {
    DensityCheck check;
    if (Q.size() < 2 || F.size() != Q.size() || !(Q.back() > Q.front())) {
        check.reason = "too few points";
        return check;
    }
    const double Qmax = Q.back();
    std::vector<double> R, G;
    for (double r = dR; r <= farthestPeak + 1e-9; r += dR) {
        R.push_back(r);
        G.push_back(directG(Q, F, r));
    }
    // The first peak: the highest G between the closest approach and farthestPeak.
    std::size_t peak = 0;
    for (std::size_t i = 0; i < R.size(); ++i)
        if (R[i] >= closestPeak && (peak == 0 || G[i] > G[peak])) peak = i;
    if (!(G[peak] > 0)) {
        check.reason =
            "the direct transform has no first peak below " + tables::formattedNumber("%.0f", farthestPeak) + " A";
        return check;
    }
    // Below the peak G rises through zero where the first neighbours begin; the
    // slope is read below that, clear of the rise by the resolution pi/Qmax.
    std::size_t rise = peak;
    while (rise > 0 && G[rise - 1] > 0) --rise;
    check.Rto = R[rise] - pi / Qmax;
    check.Rfrom = check.Rto / 3;
    double rr = 0, gr = 0;
    int points = 0;
    for (std::size_t i = 0; i < R.size(); ++i)
        if (R[i] >= check.Rfrom && R[i] <= check.Rto) {
            rr += R[i] * R[i];
            gr += G[i] * R[i];
            ++points;
        }
    if (check.Rto < 0.5 || points < 10) {
        check.reason = "the first peak's rise lies too close to R = 0 for a slope below it";
        return check;
    }
    check.measured = true;
    check.density = -gr / (4 * pi * rr);
    check.scale = check.density > 0 ? expected / check.density : 0;
    check.suspicious = !(std::fabs(check.density - expected) <= densityTolerance * expected);
    return check;
}

std::string densityWarning(const DensityCheck& check, double expected) {
    if (!check.measured || !check.suspicious) return {};
    std::string text = "the slope of the direct transform below the first peak (R " +
                       tables::formattedNumber("%.2f", check.Rfrom) + " to " +
                       tables::formattedNumber("%.2f", check.Rto) + " A) implies a density of " +
                       tables::formattedNumber("%.4g", check.density) + " atoms/A^3 against ro0 " +
                       tables::formattedNumber("%.4g", expected) + ": the data's normalisation or ro0 is off";
    if (check.scale > 0)
        text += "; if ro0 is right, F(Q) scaled by " + tables::formattedNumber("%.3g", check.scale) + " would agree";
    else
        text += "; G(R) rises there instead of falling, so the data may not be S(Q) in normalised units";
    return text;
}

}  // namespace physics
