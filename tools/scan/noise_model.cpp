#include "noise_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "formatted_number.h"

namespace scan {

namespace {

// Unbiased by rejection, and built on the engine's raw output alone, which the
// standard fixes, so that a seed means the same draws everywhere.
std::size_t uniformIndex(std::mt19937_64& engine, std::size_t count) {
    const std::uint64_t n = count;
    const std::uint64_t threshold = (0 - n) % n;  // 2^64 mod n: the low values that would favour some indices
    for (;;) {
        std::uint64_t x = engine();
        if (x >= threshold) return static_cast<std::size_t>(x % n);
    }
}

// Minus the log-likelihood of Gaussian noise of RMS c Q^p, with c at its best
// for p, less what does not depend on p: (n/2) log(mean r^2 Q^-2p) + p sum log Q.
// Summed as logs, so that no power of a small Q overflows.
struct Profile {
    std::vector<double> logSquare, logQ;  // over the residuals that are not zero
    double sumLogQ = 0;                   // over every point
    double n = 0;

    double logMeanScaled(double p) const {
        double top = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < logSquare.size(); ++i) top = std::max(top, logSquare[i] - 2 * p * logQ[i]);
        double sum = 0;
        for (std::size_t i = 0; i < logSquare.size(); ++i) sum += std::exp(logSquare[i] - 2 * p * logQ[i] - top);
        return top + std::log(sum / n);
    }
    double operator()(double p) const { return 0.5 * n * logMeanScaled(p) + p * sumLogQ; }
};

}  // namespace

std::vector<double> drawnWithReplacement(const std::vector<double>& sample, std::size_t count, std::uint64_t seed,
                                         unsigned replica) {
    if (sample.empty()) return std::vector<double>(count, 0.0);
    double mean = 0;
    for (double r : sample) mean += r;
    mean /= static_cast<double>(sample.size());
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(replica)};
    std::mt19937_64 engine(sequence);
    std::vector<double> drawn;
    drawn.reserve(count);
    // Centred, so that the replicas scatter around the fit instead of shifting from it.
    for (std::size_t i = 0; i < count; ++i) drawn.push_back(sample[uniformIndex(engine, sample.size())] - mean);
    return drawn;
}

std::vector<double> resampledResiduals(const std::vector<double>& residuals, std::uint64_t seed, unsigned replica) {
    return drawnWithReplacement(residuals, residuals.size(), seed, replica);
}

NoiseModel fitNoiseModel(const std::vector<double>& Q, const std::vector<double>& residual) {
    NoiseModel model;
    const std::size_t n = std::min(Q.size(), residual.size());
    model.Qfloor = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i)
        if (Q[i] > 0) model.Qfloor = std::min(model.Qfloor, Q[i]);
    if (!std::isfinite(model.Qfloor)) model.Qfloor = 1;  // no positive Q: the power cannot show, and is 0

    // The noise is read from the second differences of the residuals: a
    // misfit that varies smoothly along Q (a peak the fit misses) cancels
    // there to first order, where it would pass for noise in the residuals
    // themselves; for noise independent from point to point a second
    // difference over sqrt 6 has its RMS. (First differences left half the
    // misfit at the dense hard spheres' main peak.)
    std::vector<double> sampleQ, sample;
    if (n >= 4) {
        for (std::size_t i = 1; i + 1 < n; ++i) {
            sampleQ.push_back(Q[i]);
            sample.push_back((residual[i - 1] - 2 * residual[i] + residual[i + 1]) / std::sqrt(6.0));
        }
    } else {
        sampleQ.assign(Q.begin(), Q.begin() + static_cast<std::ptrdiff_t>(n));
        sample.assign(residual.begin(), residual.begin() + static_cast<std::ptrdiff_t>(n));
    }
    Profile profile;
    profile.n = static_cast<double>(sample.size());
    std::vector<double> x;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        x.push_back(std::log(std::max(sampleQ[i], model.Qfloor)));
        profile.sumLogQ += x.back();
        if (sample[i] != 0) {
            profile.logSquare.push_back(2 * std::log(std::fabs(sample[i])));
            profile.logQ.push_back(x.back());
        }
    }
    double spread = 0, meanX = sample.empty() ? 0 : profile.sumLogQ / profile.n;
    for (double v : x) spread += (v - meanX) * (v - meanX);
    // The Fisher information of the power is 2 sum (log Q - mean log Q)^2.
    model.powerError = spread > 0 ? 1 / std::sqrt(2 * spread) : std::numeric_limits<double>::infinity();

    if (!profile.logSquare.empty()) {
        if (spread > 0) {
            // Golden section: the profile is a log-sum-exp of lines in p plus a line, so convex.
            const double ratio = (std::sqrt(5.0) - 1) / 2;
            double a = powerLowest, b = powerHighest;
            double c = b - ratio * (b - a), d = a + ratio * (b - a);
            double fc = profile(c), fd = profile(d);
            while (b - a > 1e-9) {
                if (fc < fd) {
                    b = d, d = c, fd = fc;
                    c = b - ratio * (b - a), fc = profile(c);
                } else {
                    a = c, c = d, fc = fd;
                    d = a + ratio * (b - a), fd = profile(d);
                }
            }
            model.power = (a + b) / 2;
        }
        model.scale = std::exp(0.5 * profile.logMeanScaled(model.power));
    }
    for (std::size_t i = 0; i < n; ++i) {
        model.rms.push_back(noiseRms(model, Q[i]));
        model.standardised.push_back(model.rms.back() > 0 ? residual[i] / model.rms.back() : 0);
    }
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const double rms = noiseRms(model, sampleQ[i]);
        model.noiseSample.push_back(rms > 0 ? sample[i] / rms : 0);
    }
    return model;
}

double noiseRms(const NoiseModel& model, double Q) {
    return model.scale * std::pow(std::max(Q, model.Qfloor), model.power);
}

std::string noiseKind(const NoiseModel& model) {
    if (!(model.scale > 0)) return "none";
    if (std::fabs(model.power) <= powerTolerance) return "even in F";
    if (std::fabs(model.power - 1) <= powerTolerance) return "even in S";
    return "grows as Q^" + tables::formattedNumber("%.2f", model.power);
}

std::string describeNoise(const NoiseModel& model) {
    if (!(model.scale > 0)) return "none (the residuals are all zero)";
    const std::string power = tables::formattedNumber("%.2f", model.power);
    return noiseKind(model) + ", RMS " + tables::formattedNumber("%.3g", model.scale) + " Q^" +
           (std::isfinite(model.powerError)
                ? "(" + power + " +- " + tables::formattedNumber("%.2f", model.powerError) + ")"
                : power);
}

std::vector<double> resampledNoise(const NoiseModel& model, std::uint64_t seed, unsigned replica) {
    std::vector<double> noise = drawnWithReplacement(model.noiseSample, model.rms.size(), seed, replica);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] *= model.rms[i];
    return noise;
}

}  // namespace scan
