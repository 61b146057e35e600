#pragma once
// The pieces of the noise's lower bound (trialNoiseLowerBound, prob/noise.h),
// written once for one trial and for the lanes of a register
// (prob/elementwise.h), which prove several rejections at once.

#include "prob/elementwise.h"

namespace vexo {

// Below this, weights are far from subnormal and from overflow: the
// library's exponential is within its relative margin of the true one.
constexpr double NORMAL_WEIGHT_LOW = 1e-300;
constexpr double NORMAL_WEIGHT_HIGH = 1e300;

// windowNoise's term, A^2 / (e2 + e1), of the window p0..p4.
template <class T>
[[gnu::always_inline]] inline void windowNoiseInto(const T& p0, const T& p1, const T& p2, const T& p3, const T& p4,
                                                   const T& e1, const T& e2, T& term) {
    T A;
    absInto((((16.0 * p1 - p0) - 30.0 * p2) + 16.0 * p3) - p4, A);
    term = A * A / (e2 + e1);
}

// An upper bound on the weight of a pair with points lower and upper,
// guardedExp(powS |upper - lower|), from the weight of the pair as it
// stands, wOld = weight of lowerOld and upperOld, without an exponential:
// with x = powS |upper - lower| and d = x - xOld, exp(x) = exp(xOld) exp(d),
// and for |d| <= 1, exp(d) <= 1 + d + d^2/2 + 0.46 d^3 where d > 0 (the
// Taylor remainder, e^t d^3/6 for some t between 0 and d, is at most e/6 d^3,
// and negative where d < 0). The factor 1 + 1e-11 covers the library's
// margin on both exponentials (1e-12 each, thousands of units in the last
// place) and the few roundings of the bound. `weight` goes in as wOld and
// comes out as the bound; `holds` is cleared where the bound does not hold
// or could not rule out an overflow.
template <class T, class Mask>
[[gnu::always_inline]] inline void pairWeightAboveOf(double powS, const T& lower, const T& upper, const T& lowerOld,
                                                     const T& upperOld, T& weight, Mask& holds) {
    const T wOld = weight;
    T x;
    absInto(upper - lower, x);
    x = powS * x;
    T xOld;
    absInto(upperOld - lowerOld, xOld);
    xOld = powS * xOld;
    const T d = x - xOld;
    T absD;
    absInto(d, absD);
    T positive;
    positivePartInto(d, positive);
    const T cubic = 0.46 * (positive * (positive * positive));
    weight = wOld * (((1.0 + d) + 0.5 * (d * d)) + cubic) * (1 + 1e-11);
    holds = holds & (wOld >= NORMAL_WEIGHT_LOW) & (wOld < NORMAL_WEIGHT_HIGH) & (absD <= 1.0) &
            (weight < NORMAL_WEIGHT_HIGH);
}

// The bound from the kept windows' terms and the new ones, each summed in
// the windows' order: the exact noise adds the ten terms one by one, and
// the distance of either sum from the exact one (gamma_10 of the
// magnitudes, with this sum's own roundings below 24 u of them) is taken
// off.
template <class T>
[[gnu::always_inline]] inline void noiseLowerBoundOfSums(double noiseCur, const T& kept, const T& added, T& low) {
    constexpr double U = 0x1p-53;
    low = ((noiseCur - kept) + added) - 24 * U * ((std::fabs(noiseCur) + kept) + added);
}

}  // namespace vexo
