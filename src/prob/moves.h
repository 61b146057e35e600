#pragma once
// Trial moves, the low-R constraint and the weighted average.

#include <cstdint>

#include "model/model_state.h"
#include "prob/random.h"

namespace vexo {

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
Proposal proposalWithStepFactors(const Calculation& calc, RandomGenerator& random, const double stepFactor[]);
// The first point that a move may take: nLow, or 1 without the constraint;
// the last is nG - 1.
int32_t firstMovingPoint(const Calculation& calc);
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
