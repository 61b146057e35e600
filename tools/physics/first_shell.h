#pragma once
// The first shell seen from high Q: there F(Q) = Q[S(Q) - 1] oscillates as the
// nearest neighbours do, about A sin(Q r1 + phi) exp(-s^2 Q^2 / 2). Fitted to
// the top of the measured range, the form estimates what the data beyond Qmax
// would add to G(R).
#include <cstddef>
#include <string>
#include <vector>

namespace physics {

struct FirstShellFit {
    bool fitted = false;
    std::string refusal;  // why the form does not describe the data, when not fitted
    double A = 0, r1 = 0, phi = 0, s = 0;
    double Qfrom = 0, Qmax = 0;  // the measured points fitted
    std::size_t points = 0;
    double residualRms = 0;  // of data - form over the fitted points
};

// The share of the measured points, from the top, that the form is fitted to.
inline constexpr double firstShellShare = 0.4;

// Fits the form to the top firstShellShare of the points of F(Q) (Q increasing,
// equally spaced). Refused, with the reason, when the residual is not
// noise-like, r1 lies outside (0, Rmax) or s is not positive.
FirstShellFit fitFirstShell(const std::vector<double>& Q, const std::vector<double>& F, double Rmax);

// The fitted form at Q.
double firstShellF(const FirstShellFit& fit, double Q);

// What the form beyond fit.Qmax adds to G at each R: (2/pi) times the integral
// from Qmax on of F(Q) sin(QR) dQ.
std::vector<double> truncationEstimate(const FirstShellFit& fit, const std::vector<double>& R);

// The share of the estimate that a reconstruction's band takes: the walk's
// smoothness carries part of what the data beyond Qmax would add, so the
// whole estimate, right for the direct transform, made the band too wide at
// the model liquids' first peaks (within 1 sigma 0.91 to 0.97 over 18 noise
// draws, noise even in F); 0.7 of it brought the hard spheres at Qmax 12 to
// 0.73 to 0.93.
inline constexpr double truncationShare = 0.7;

// The truncation part of a band: truncationShare of the RMS of
// truncationEstimate over one period 2 pi / Qmax about each R, so that the
// band does not pinch where the estimate passes through zero.
std::vector<double> truncationBand(const FirstShellFit& fit, const std::vector<double>& R);

// "r1 2.951 A, s 0.0812 A, residual RMS 0.0104 over Q 7.20 to 12.00 (117 points)",
// or the refusal.
std::string describeFit(const FirstShellFit& fit);

}  // namespace physics
