#pragma once
// The noise of the data as its residuals show it: their RMS along Q as a power
// of Q, so that the replicas get at each Q noise of the size found there. Noise
// even in S(Q) is noise growing as Q in F(Q) = Q[S(Q) - 1], and real data's
// noise grows with Q too; resampled evenly over Q it would give the low Q
// points, which hold most of G(R)'s long-range detail, noise of high-Q size.
#include <cstdint>
#include <string>
#include <vector>

namespace scan {

// The residuals' RMS at Q is scale * Q^power.
struct NoiseModel {
    double scale = 0;  // the RMS at Q = 1
    double power = 0;
    double powerError = 0;             // the standard error of power for Gaussian noise
    double Qfloor = 0;                 // the RMS below the smallest positive Q of the data is the RMS there
    std::vector<double> rms;           // the RMS at each point of the data
    std::vector<double> standardised;  // residual / rms at each point, 0 where rms is 0
    // What the replicas draw: the second differences of the residuals over
    // sqrt 6, each over the RMS at its middle point (the residuals themselves
    // where there are fewer than four).
    std::vector<double> noiseSample;
};

// Fits the RMS to the second differences of the residuals (a misfit that
// varies smoothly along Q is no noise) by maximum likelihood for Gaussian noise
// of that RMS, whose profile in power is convex: the scale follows from the
// power, which is found between powerLowest and powerHighest. The noise sample
// then has mean square 1.
// The noise of F(Q) = Q[S(Q) - 1] from diffraction does not fall with Q (even
// in F at least, even in S or growing with Q as the counts fall off); a power
// below 0 is misfit at low Q, and extrapolated to the lowest Q it made noise
// of the data's own size there (measured argon from Q 0.03: RMS 0.9 against
// 0.01, a band of +-5 in G).
inline constexpr double powerLowest = 0, powerHighest = 6;
NoiseModel fitNoiseModel(const std::vector<double>& Q, const std::vector<double>& residual);

double noiseRms(const NoiseModel& model, double Q);

// "even in F" for a power within powerTolerance of 0, "even in S" within it
// of 1, else "grows as Q^1.52"; "none" when the
// residuals are all zero.
inline constexpr double powerTolerance = 0.25;
std::string noiseKind(const NoiseModel& model);

// "even in S, RMS 0.0102 Q^(0.98 +- 0.06)": the kind and the fitted law.
std::string describeNoise(const NoiseModel& model);

// count values of the sample less its mean, drawn with replacement: replica
// `replica` of the set `seed`. The same seed and replica give the same draws
// with every standard library.
std::vector<double> drawnWithReplacement(const std::vector<double>& sample, std::size_t count, std::uint64_t seed,
                                         unsigned replica);
// As many as there are residuals.
std::vector<double> resampledResiduals(const std::vector<double>& residuals, std::uint64_t seed, unsigned replica);

// One value of the noise sample for each point of the data, drawn as
// drawnWithReplacement draws, scaled back by the RMS at that point.
std::vector<double> resampledNoise(const NoiseModel& model, std::uint64_t seed, unsigned replica);

}  // namespace scan
