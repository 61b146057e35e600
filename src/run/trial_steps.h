#pragma once
// The steps that the trial methods share, and the methods.

// Metropolis-type test on ratio^kappa. The third draw is made only when the
// ratio is at most 1; a NaN ratio or power accepts.
bool acceptTrial(double ratio);
// The same decision, without the power where the product kappa*(1 - ratio)
// already shows it far below the third draw: most trials of a walk with a
// large kappa.
bool acceptTrialSparingThePower(double ratio);

// The accepted move after its F(Q) is in Fcalc and dFacc: the current terms,
// nAccepted, dGlast and G, the average and the window noise terms.
void installAcceptedState();
// Its first part: the current terms, nAccepted, dGlast and G; the average
// and the window noise terms follow.
void installAcceptedTerms();

bool makeLiteralTrial();
void prepareTabulatedTrials();
bool makeTabulatedTrial();
void prepareLanesTrials();
void dropLanesAhead();
bool makeLanesTrial();
