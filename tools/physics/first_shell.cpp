#include "first_shell.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "formatted_number.h"

namespace physics {

namespace {

constexpr double pi = 3.141592654;
// Fewer points than this leave the four parameters loosely held.
constexpr std::size_t fewestPoints = 12;
// The search of r1: finer than a phase of 1/10 radian over a window of a few
// inverse angstroms, from one period over the window (a slower oscillation
// cannot be told from a smooth background).
constexpr double r1Step = 0.02;
// The search of u = s^2, negative values included so that a growing envelope
// is found as such instead of pinned at s = 0.
constexpr double uLowest = -0.02, uHighest = 0.16, uStep = 0.002;
// The runs test of the residuals' signs: fewer runs than expected by this many
// standard deviations is structure, not noise.
constexpr double runsZLimit = -3;
// The form must explain more of the window's variance than its four
// parameters would explain of noise: by an F statistic of at least this
// (noise alone, searched over r1 and s, reached 6.7 in twelve draws). A share of the variance
// would not do: noise even in S leaves a well-determined shell explaining
// under half of it at Qmax 16.
constexpr double leastSignificance = 20;
// The share beyond which a structure left in the residual is too small to
// matter for what the form adds beyond Qmax.
constexpr double wellExplained = 0.99;

struct Window {
    std::vector<double> Q, F;
};

// The linear part of the fit: for given r1 and u, F = e^{-uQ^2/2} (a sin Qr1 + b cos Qr1)
// by least squares in a and b; returns the sum of squared residuals.
struct LinearFit {
    double a = 0, b = 0, squares = std::numeric_limits<double>::infinity();
};

// sin(Q r1) and cos(Q r1) over the window, for one r1.
struct Phases {
    std::vector<double> sines, cosines;
};

Phases phasesOf(const Window& w, double r1) {
    Phases phases;
    for (double Q : w.Q) {
        phases.sines.push_back(std::sin(Q * r1));
        phases.cosines.push_back(std::cos(Q * r1));
    }
    return phases;
}

LinearFit linearFit(const Window& w, const Phases& phases, const std::vector<double>& envelope) {
    double ss = 0, sc = 0, cc = 0, fs = 0, fc = 0, ff = 0;
    for (std::size_t j = 0; j < w.Q.size(); ++j) {
        const double x = envelope[j] * phases.sines[j], y = envelope[j] * phases.cosines[j];
        ss += x * x;
        sc += x * y;
        cc += y * y;
        fs += w.F[j] * x;
        fc += w.F[j] * y;
        ff += w.F[j] * w.F[j];
    }
    LinearFit fit;
    const double det = ss * cc - sc * sc;
    if (!(det > 1e-12 * ss * cc)) return fit;
    fit.a = (fs * cc - fc * sc) / det;
    fit.b = (fc * ss - fs * sc) / det;
    fit.squares = std::max(0.0, ff - fit.a * fs - fit.b * fc);
    return fit;
}

struct Best {
    double r1 = 0, u = 0;
    LinearFit linear;
};

std::vector<double> envelopeOf(const Window& w, double u) {
    std::vector<double> envelope;
    for (double Q : w.Q) envelope.push_back(std::exp(-0.5 * u * Q * Q));
    return envelope;
}

// The grid of u and r1, u outermost; the phases of each r1 are formed once
// for every u (the coarse grid is thousands of r1 by about a hundred u).
void search(const Window& w, double r1From, double r1To, double r1Step, double uFrom, double uTo, double uStep,
            Best& best) {
    std::vector<double> r1s;
    std::vector<Phases> phases;
    for (double r1 = r1From; r1 <= r1To + 1e-12 * r1Step; r1 += r1Step) {
        r1s.push_back(r1);
        phases.push_back(phasesOf(w, r1));
    }
    for (double u = uFrom; u <= uTo + 1e-12 * uStep; u += uStep) {
        const std::vector<double> envelope = envelopeOf(w, u);
        for (std::size_t i = 0; i < r1s.size(); ++i) {
            LinearFit linear = linearFit(w, phases[i], envelope);
            if (linear.squares < best.linear.squares) best = {r1s[i], u, linear};
        }
    }
}

// Z of the number of runs of equal sign against its expectation for random signs.
double runsZ(const std::vector<double>& residual) {
    double positive = 0, negative = 0, runs = 0;
    int last = 0;
    for (double r : residual) {
        int sign = r > 0 ? 1 : -1;
        (sign > 0 ? positive : negative) += 1;
        if (sign != last) runs += 1;
        last = sign;
    }
    const double n = positive + negative;
    if (positive == 0 || negative == 0) return -std::numeric_limits<double>::infinity();
    const double mean = 2 * positive * negative / n + 1;
    const double variance = 2 * positive * negative * (2 * positive * negative - n) / (n * n * (n - 1));
    return variance > 0 ? (runs - mean) / std::sqrt(variance) : 0;
}

}  // namespace

FirstShellFit fitFirstShell(const std::vector<double>& Q, const std::vector<double>& F, double Rmax) {
    FirstShellFit fit;
    const std::size_t n = std::min(Q.size(), F.size());
    const std::size_t count = static_cast<std::size_t>(std::floor(firstShellShare * static_cast<double>(n)));
    if (count < fewestPoints) {
        fit.refusal = "the top " + tables::formattedNumber("%.0f", 100 * firstShellShare) + " % of the data hold " +
                      std::to_string(count) + " points, too few to fit the first shell";
        return fit;
    }
    Window w;
    w.Q.assign(Q.begin() + static_cast<std::ptrdiff_t>(n - count), Q.begin() + static_cast<std::ptrdiff_t>(n));
    w.F.assign(F.begin() + static_cast<std::ptrdiff_t>(n - count), F.begin() + static_cast<std::ptrdiff_t>(n));
    fit.Qfrom = w.Q.front();
    fit.Qmax = w.Q.back();
    fit.points = count;

    // A grid over r1 (to twice Rmax, so that a shell outside the range is found
    // as such) and u, then a finer one about the best.
    const double r1Lowest = 2 * pi / (fit.Qmax - fit.Qfrom);
    Best best;
    search(w, r1Lowest, 2 * Rmax, r1Step, uLowest, uHighest, uStep, best);
    const Best coarse = best;
    search(w, coarse.r1 - r1Step, coarse.r1 + r1Step, r1Step / 20, coarse.u - uStep, coarse.u + uStep, uStep / 20,
           best);

    fit.r1 = best.r1;
    fit.A = std::hypot(best.linear.a, best.linear.b);
    fit.phi = std::atan2(best.linear.b, best.linear.a);
    fit.s = best.u > 0 ? std::sqrt(best.u) : 0;
    fit.residualRms = std::sqrt(best.linear.squares / static_cast<double>(count));

    double mean = 0, variance = 0;
    for (double f : w.F) mean += f;
    mean /= static_cast<double>(count);
    for (double f : w.F) variance += (f - mean) * (f - mean);
    std::vector<double> residual;
    for (std::size_t j = 0; j < count; ++j) residual.push_back(w.F[j] - firstShellF(fit, w.Q[j]));
    const double explained = variance > 0 ? 1 - best.linear.squares / variance : 0;
    const double freedom = static_cast<double>(count) - 4;
    const double significance =
        best.linear.squares > 0 ? (variance - best.linear.squares) / 4 / (best.linear.squares / freedom) : 1e300;
    const double z = runsZ(residual);

    if (significance < leastSignificance)
        fit.refusal = "the form explains " + tables::formattedNumber("%.0f", 100 * std::max(0.0, explained)) +
                      " % of the data's variance above Q " + tables::formattedNumber("%.2f", fit.Qfrom) +
                      ", no more than noise would (F statistic " + tables::formattedNumber("%.1f", significance) + ")";
    else if (best.r1 < r1Lowest + r1Step)
        fit.refusal = "F(Q) does not oscillate over the top of the data: no first shell is seen there";
    else if (!(best.u > 0))
        fit.refusal = "the oscillation at high Q does not decay (s is not positive)";
    else if (!(fit.r1 > 0 && fit.r1 < Rmax))
        fit.refusal = "the first shell's r1 " + tables::formattedNumber("%.3g", fit.r1) +
                      " A lies outside the R range (0, " + tables::formattedNumber("%.4g", Rmax) + " A)";
    else if (z < runsZLimit && explained < wellExplained)
        fit.refusal = "the residual of the form is not noise-like (runs of one sign, z " +
                      tables::formattedNumber("%.1f", z) + ", " +
                      tables::formattedNumber("%.0f", 100 * (1 - explained)) + " % of the variance left)";
    fit.fitted = fit.refusal.empty();
    return fit;
}

double firstShellF(const FirstShellFit& fit, double Q) {
    return fit.A * std::sin(Q * fit.r1 + fit.phi) * std::exp(-0.5 * fit.s * fit.s * Q * Q);
}

std::vector<double> truncationEstimate(const FirstShellFit& fit, const std::vector<double>& R) {
    std::vector<double> added(R.size(), 0.0);
    if (!fit.fitted) return added;
    // Simpson's rule from Qmax to where the envelope has fallen to 1e-6 of its
    // value there, in steps well inside the fastest oscillation, sin(Q (r1 + R)).
    const double Rtop = R.empty() ? 0 : *std::max_element(R.begin(), R.end());
    const double Qend = std::sqrt(fit.Qmax * fit.Qmax + 2 * std::log(1e6) / (fit.s * fit.s));
    const double period = 2 * pi / (fit.r1 + std::max(Rtop, 0.0));
    int steps = static_cast<int>(std::ceil((Qend - fit.Qmax) / (period / 16)));
    steps += steps % 2;
    const double h = (Qend - fit.Qmax) / steps;
    for (int k = 0; k <= steps; ++k) {
        const double Q = fit.Qmax + k * h;
        const double weight = (k == 0 || k == steps) ? 1 : (k % 2 == 1 ? 4 : 2);
        const double f = weight * firstShellF(fit, Q);
        for (std::size_t i = 0; i < R.size(); ++i) added[i] += f * std::sin(Q * R[i]);
    }
    for (double& g : added) g *= (2 / pi) * h / 3;
    return added;
}

std::vector<double> truncationBand(const FirstShellFit& fit, const std::vector<double>& R) {
    const std::vector<double> added = truncationEstimate(fit, R);
    std::vector<double> band(R.size(), 0.0);
    if (!fit.fitted) return band;
    const double half = pi / fit.Qmax;
    for (std::size_t i = 0; i < R.size(); ++i) {
        double squares = 0;
        int count = 0;
        for (std::size_t k = 0; k < R.size(); ++k)
            if (std::fabs(R[k] - R[i]) <= half) {
                squares += added[k] * added[k];
                ++count;
            }
        band[i] = truncationShare * std::sqrt(squares / count);
    }
    return band;
}

std::string describeFit(const FirstShellFit& fit) {
    if (!fit.fitted) return fit.refusal;
    return "r1 " + tables::formattedNumber("%.3f", fit.r1) + " A, s " + tables::formattedNumber("%.4f", fit.s) +
           " A, residual RMS " + tables::formattedNumber("%.3g", fit.residualRms) + " over Q " +
           tables::formattedNumber("%.2f", fit.Qfrom) + " to " + tables::formattedNumber("%.2f", fit.Qmax) + " (" +
           std::to_string(fit.points) + " points)";
}

}  // namespace physics
