#pragma once
// Rdown of vexo's low-R constraint, chosen from the data. Below the closest approach of two atoms g(R) is 0,
// and the constraint holds G(R) at -4 pi rho0 R up to Rdown. The direct transform of F(Q) blurs the rise of
// g(R) at the closest approach over about pi/Qmax, so Rdown is where that rise reaches half way to g = 1,
// less pi/Qmax: below the true closest approach, by about the data's own resolution.
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace rdown {

struct RdownChoice {
    double halfRiseR;     // where g(R) rises through 1/2 on its way up to the first peak
    double peakR;         // the first peak: the first local maximum of g(R) above 1 beyond the resolution
    double peakG;         // g(R) there
    double resolution;    // pi / Qmax
    double Rdown;         // halfRiseR - resolution
    double highestPeakR;  // the highest g(R) beyond the resolution, below Rmax
    double highestPeakG;
    std::optional<double> RdownOfHighestPeak;  // the same rule on the highest peak, when g falls below 1/2 before it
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

// The line that says what the rule chose and why, with Rdown written as the INI file holds it. On real data the
// ripples of the transform at small R can rise above 1 before the first shell; when the first peak stands less
// than a quarter as high above g = 1 as the highest, the line warns that it may be one, with the Rdown that the
// highest peak gives.
std::string rdownNote(const RdownChoice& choice, const std::string& rdownText);

}  // namespace rdown
