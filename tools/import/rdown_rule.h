#pragma once
// Rdown of vexo's low-R constraint, chosen from the data. Below the closest approach of two atoms g(R) is 0,
// and the constraint holds G(R) at -4 pi rho0 R up to Rdown. The direct transform of F(Q) blurs the rise of
// g(R) at the closest approach over about pi/Qmax, so Rdown is where that rise reaches half way to g = 1,
// less pi/Qmax: below the true closest approach, by about the data's own resolution.
#include <span>
#include <stdexcept>

namespace rdown {

struct RdownChoice {
    double halfRiseR;   // where g(R) rises through 1/2 on its way up to the first peak
    double peakR;       // the first peak: the first local maximum of g(R) above 1 beyond the resolution
    double peakG;       // g(R) there
    double resolution;  // pi / Qmax
    double Rdown;       // halfRiseR - resolution
};

// The rule finds no rise to a peak in g(R); what() says why.
struct RdownFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// g(R) = 1 + G(R) / (4 pi ro0 R), G(R) = (2/pi) * integral of F(Q) sin(QR) dQ by the trapezoid rule over the
// points (Q increasing, steps equal or not), on vexo's R grid R_i = i dR up to Rmax. Below the resolution
// the transform resolves nothing, and the small R of 1/R lifts its ripples, so the search starts above it.
// Throws RdownFailure.
RdownChoice rdownFromData(std::span<const double> Q, std::span<const double> F, double dR, double Rmax, double ro0);

}  // namespace rdown
