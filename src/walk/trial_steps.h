#pragma once
// The steps that the trial methods share.

#include "model/model_state.h"
#include "prob/random.h"

namespace vexo {

// Metropolis-type test on ratio^kappa. The third draw is made only when the
// ratio is at most 1; a NaN ratio or power accepts.
bool acceptTrial(Calculation& calc, RandomGenerator& random, double ratio);
// The same decision, without the power where the product kappa*(1 - ratio)
// already shows it far below the third draw: most trials of a walk with a
// large kappa.
bool acceptTrialSparingThePower(Calculation& calc, RandomGenerator& random, double ratio);

// The accepted move after its F(Q) is in Fcalc and dFacc: the current terms,
// nAccepted, dGlast and G; the average and the window noise terms are the
// method's.
void installAcceptedTerms(Calculation& calc);
// The same but Pcur, for a move whose exact sums are still to come.
void installAcceptedTermsOwingPcur(Calculation& calc);

}  // namespace vexo
