#pragma once
// The density that the data imply: below the first peak g(R) = 0, so the
// direct transform of F(Q) there follows G(R) = -4 pi rho R, whatever the
// weights of a reconstruction.
#include <string>
#include <vector>

namespace physics {

struct DensityCheck {
    bool measured = false;
    std::string reason;         // why no density could be read, when not measured
    double density = 0;         // atoms per cubic angstrom, from the slope
    double Rfrom = 0, Rto = 0;  // the range of the slope
    double scale = 1;           // the factor on F(Q) that would bring density to the expected one
    bool suspicious = false;    // density off the expected one by more than densityTolerance
};

inline constexpr double densityTolerance = 0.2;

// F(Q) on an equally spaced grid (Q increasing); expected is the INI's ro0.
DensityCheck checkDensity(const std::vector<double>& Q, const std::vector<double>& F, double expected);

// The warning for a suspicious check, with what to do; empty otherwise.
std::string densityWarning(const DensityCheck& check, double expected);

}  // namespace physics
