#pragma once
// Trial moves, the low-R constraint and the weighted average.

#include <algorithm>
#include <cstdint>

#include "model/model_state.h"
#include "prob/random.h"

namespace vexo {

// The first point that a move may take: nLow, or 1 without the constraint;
// the last is nG - 1.
inline int32_t firstMovingPoint(const Calculation& calc) { return std::max(calc.walk.nLow, 1); }

// The first draw chooses the point.
inline int32_t drawPoint(const Calculation& calc, RandomGenerator& random) {
    const int32_t first = firstMovingPoint(calc);
    const int32_t n = calc.grid.nG - 1 - first;
    const int32_t r = nextRandom(random);
    // In double and truncated: this picks nG - 1 only for r = 32767.
    const double position = (static_cast<double>(r) * n) * RANDOM_SCALE + first;
    return static_cast<int32_t>(position);
}

// The second draw chooses the change; stepFactor is pow(k*dR, powR).
inline double drawValue(const Calculation& calc, RandomGenerator& random, int32_t k, double stepFactor) {
    const double u = uniform01(random);
    return ((stepFactor * calc.walk.dG) * (2 * u - 1)) + calc.walk.G[k];
}

// Sets kTrial and Gtrial from two draws of the generator.
void proposeMove(Calculation& calc, RandomGenerator& random);
// The same move with pow(kTrial*dR, powR) taken from stepFactor[kTrial],
// for a pass that tabulated the step factors once (the same bits).
void proposeMoveWithStepFactors(Calculation& calc, RandomGenerator& random, const double stepFactor[]);
// That move without setting it: for a proposal made ahead of its pass.
struct Proposal {
    int32_t k;
    double Gtrial;
};
// Inline: the rejection lanes make four at a time.
inline Proposal proposalWithStepFactors(const Calculation& calc, RandomGenerator& random, const double stepFactor[]) {
    const int32_t k = drawPoint(calc, random);
    return {k, drawValue(calc, random, k, stepFactor[k])};
}
// The number of low-R points that the constraint fixes,
// floor(Rdown/dR + 1e-9) + 1; INT32_MIN when the quotient is not a number or
// lies outside int32.
int32_t lowRPointCount(const Calculation& calc);
// Puts G[0..count-1] on the line -4*pi*ro0*R and sets nLow = count. The
// caller has checked that count fits the grid.
void applyLowRConstraint(Calculation& calc);
// Gsum += Pcur*G, Wsum += Pcur.
void accumulateAverage(Calculation& calc);

}  // namespace vexo
