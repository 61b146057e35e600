#pragma once
// F(Q) carried beyond Qmax by the first shell's form: points on the data's own
// grid, continuing it, with F = firstShellF of a fit to the measured points.
// A file so extended has a companion beside it, NAME.measured, saying how many
// of its points were measured, so that a cross-validation never scores a
// weight on the form's points; vexo itself never reads it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "first_shell.h"

namespace physics {

// The grid of Q (equally spaced, increasing, at least two points) continued
// from its last point up to upTo: Q.back() + k dQ for k = 1, 2, ... up to half
// a step past upTo, so that a grid written to ten digits finds the same count.
std::vector<double> gridBeyond(const std::vector<double>& Q, double upTo);

struct HighQExtension {
    FirstShellFit fit;
    std::vector<double> Q, F;  // the added points only; none when the fit is refused
};

// Fits the first shell to Q, F (see fitFirstShell) and adds the form's points
// beyond Q.back() up to upTo.
HighQExtension extendToHighQ(const std::vector<double>& Q, const std::vector<double>& F, double Rmax, double upTo);

// "NAME.measured" beside the data file NAME.
std::string measuredPointsPath(const std::string& dataPath);

struct MeasuredPoints {
    std::size_t measured = 0;  // the data file's first points that were measured; the rest are the form's
    double factor = 0;         // the extension's top as a multiple of the measured Qmax
};

// The companion's text: "key = value" lines, with the fit's parameters.
std::string measuredPointsText(const MeasuredPoints& points, const FirstShellFit& fit);

// The companion beside dataPath, or nothing when there is none. Throws
// std::runtime_error when it cannot be read or holds no measured_points.
std::optional<MeasuredPoints> readMeasuredPoints(const std::string& dataPath);

}  // namespace physics
