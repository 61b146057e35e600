#pragma once
// The steps that both trial methods share, and the two methods.

// Metropolis-type test on ratio^kappa. The third draw is made only when the
// ratio is at most 1; a NaN ratio or power accepts.
bool acceptTrial(double ratio);

// The accepted move after its F(Q) is in Fcalc and dFacc: the current terms,
// nAccepted, dGlast and G, the average and the window noise terms.
void installAcceptedState();

bool makeLiteralTrial();
void prepareTabulatedTrials();
bool makeTabulatedTrial();
