#pragma once
// A trial's energy bounded from the bounds' tables, without its sweep
// (docs/performance.md derives the terms): written once for one trial and
// for the lanes of a register (prob/elementwise.h), which prove several
// rejections at once (walk/rejection_lanes.cpp).

#include <cstdint>

#include "model/model_state.h"
#include "prob/elementwise.h"
#include "prob/probability.h"
#include "walk/trial_bounds.h"

namespace vexo {

// The unit roundoff of a double.
constexpr double U = 0x1p-53;
// Above every error of a multiplication or division that underflows
// (2^-1075 each), amplified by at most 1e40 (1/Q^2, see Q_INVERSE_LIMIT)
// over at most 15001 terms and a few operations each.
constexpr double UNDERFLOW_ALLOWANCE = 1e-250;
// The bounds are themselves computed in doubles: a few dozen roundings of
// nonnegative terms, far below this factor.
constexpr double BOUND_SLACK = 1 + 1e-6;

// The usual gamma_n = n u / (1 - n u) of a sum of n terms.
inline double gammaOf(int32_t n) { return n * U / (1 - n * U); }

// Above this exponent exp(x) (1 + LIBRARY_MARGIN) + SUBNORMAL_ULP is below
// exp(x) (1 + 2 LIBRARY_MARGIN): the subnormal unit is negligible.
constexpr double LOG_TEST_LIMIT = -700;

// The decisions in logarithms (logRejectionProven and acceptanceProven,
// walk/trial_bounds.cpp). ln of the ratio fl(P/Pcur) of the exact sums lies
// at most at logRatioHighOf, from the trial's exponent's upper bound xHigh
// and ln Pcur's lower bound, and at least at logRatioLowOf, from xLow and
// ln Pcur's upper bound: 3e-12 covers the library's exp (2 LIBRARY_MARGIN)
// and the division, 2u the subtraction. kappa times such a bound, rounded
// outward, is kappaTimesHighOf or kappaTimesLowOf. The power's test rejects
// where the ratio's upper bound is below 0 and kappa times it lies below a
// lower bound of ln u, and accepts where kappa times the lower bound lies
// above an upper bound of ln u, each by lessByLogMargins.
template <class T>
[[gnu::always_inline]] inline void logRatioHighOf(double logPcurLow, const T& xHigh, T& lr) {
    const T d = xHigh - logPcurLow;
    T absD;
    absInto(d, absD);
    lr = d + 2 * U * absD + 3e-12;
}
template <class T>
[[gnu::always_inline]] inline void logRatioLowOf(double logPcurHigh, const T& xLow, T& lr) {
    const T d = xLow - logPcurHigh;
    T absD;
    absInto(d, absD);
    lr = d - 2 * U * absD - 3e-12;
}
template <class T>
[[gnu::always_inline]] inline void kappaTimesHighOf(double kappa, const T& lr, T& high) {
    const T k = kappa * lr;
    T absK;
    absInto(k, absK);
    high = k + 2 * U * absK;
}
template <class T>
[[gnu::always_inline]] inline void kappaTimesLowOf(double kappa, const T& lr, T& low) {
    const T k = kappa * lr;
    T absK;
    absInto(k, absK);
    low = k - 2 * U * absK;
}
// a < b with the margins of the library's log and power on either side.
template <class T, class Mask>
[[gnu::always_inline]] inline void lessByLogMargins(const T& a, const T& b, Mask& less) {
    less = a + 1e-11 < b - 1e-11;
}

// The trial's row of the tables: C_k, D_k, the bound on sqrt(D_k), R_k and
// the sum rule's magnitude.
template <class T>
struct BoundRowOf {
    T C;
    T D;
    T rootD;
    T sumRule;
    T sumRuleMagnitude;
};

// The trial of amplitude A whose row is `row`, with the given noise and
// norm. The caller checks that E and EError are finite.
template <class T>
[[gnu::always_inline]] inline void boundEnergyOf(const Calculation& calc, const TrialBounds& bounds,
                                                 const BoundRowOf<T>& row, const T& A, const T& noise, const T& norm,
                                                 EnergyBoundOf<T>& bound) {
    T absA;
    absInto(A, absA);

    // The misfit: the estimate, and its distance from the sweep's sum.
    const T linear = (2.0 * A) * row.C;
    const T quadratic = (A * A) * row.D;
    bound.chi2 = (bounds.chi2 + linear) + quadratic;
    const T rootMagnitude = bounds.rootMagnitude + absA * row.rootD;
    const T rootChi2 = bounds.rootChi2 + absA * row.rootD;
    const T rootSquares = rootChi2 + 4.01 * U * rootMagnitude;
    const T sweepError = 8.02 * U * rootMagnitude * rootChi2 + 17 * U * U * rootMagnitude * rootMagnitude +
                         bounds.squaresRounding * rootSquares * rootSquares;
    const T Cerror = bounds.CerrorPerRootD * row.rootD + bounds.CerrorBase;
    T absLinear;
    absInto(linear, absLinear);
    const T estimateError = bounds.chi2Error + 2.0 * absA * Cerror + quadratic * bounds.productRounding +
                            3.01 * U * (std::fabs(bounds.chi2) + absLinear + quadratic);
    bound.chi2Error = (sweepError + estimateError) * BOUND_SLACK + UNDERFLOW_ALLOWANCE;

    // The Q sum rule likewise; an estimate of the current one adds its
    // distance from the sweep's.
    const T sumRuleChange = A * row.sumRule;
    bound.sumQF = bounds.sumQF + sumRuleChange;
    T absChange;
    absInto(sumRuleChange, absChange);
    bound.sumQFError =
        (bounds.sumRuleRounding * (2.0 * bounds.FcalcSumRuleMagnitude + 2.0 * absA * row.sumRuleMagnitude) +
         2.01 * U * (std::fabs(bounds.sumQF) + absChange) + bounds.sumQFError) *
            BOUND_SLACK +
        UNDERFLOW_ALLOWANCE;

    // The energy as every pass forms it; both its evaluations round at
    // most six times over the magnitudes of the terms.
    EnergyTermsOf<T> terms;
    energyTermsInto(calc, bound.chi2, noise, bound.sumQF, norm, terms);
    terms.totalInto(bound.E);
    const T inputError =
        std::fabs(calc.weights.lambda) * bound.chi2Error + std::fabs(calc.weights.gamma) * bound.sumQFError;
    T absMisfit;
    T absNoise;
    T absSumQF;
    T absNorm;
    T absE;
    absInto(terms.misfit, absMisfit);
    absInto(terms.noise, absNoise);
    absInto(bound.sumQF, absSumQF);
    absInto(terms.norm, absNorm);
    absInto(bound.E, absE);
    const T magnitudes = absMisfit + absNoise +
                         std::fabs(calc.weights.gamma) * (absSumQF + std::fabs(calc.weights.sumQFtarget)) + absNorm +
                         inputError;
    // 4 u |E| more: the rounding of -E + error below stays on its side, and
    // so does that of -E - error.
    bound.EError = (inputError + 2 * gammaOf(6) * magnitudes) * BOUND_SLACK + 4 * U * absE + UNDERFLOW_ALLOWANCE;
}

}  // namespace vexo
