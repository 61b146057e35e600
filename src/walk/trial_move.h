#pragma once
// One trial move of the Monte Carlo loop, by the method of the pass cache:
// propose, evaluate, decide, and install an accepted move.

#include "model/model_state.h"
#include "walk/pass_cache.h"

namespace vexo {

// Once per run, before the loop, when the grids and nLow are final.
void prepareTrials(Calculation& calc, PassCache& cache);

// After anything but a trial has changed the walk's state (a graph screen
// rebuilds Fcalc): nothing made ahead against the old state is used.
void dropTrialsAhead(Calculation& calc, PassCache& cache);

// One trial move. An accepted move is installed: Fcalc and dFacc, Pcur,
// noiseCur, normCur, nAccepted, dGlast and G, the average and the window
// noise terms. Returns whether it was accepted.
bool makeTrial(Calculation& calc, PassCache& cache);

// Whether accepted moves owe what only their exact sums give (the bounded
// method proves most acceptances and forms their sums later, several at
// once): Fcalc and dFacc, Pcur, their shares of the average, and chi2, sumQF
// and Ptrial if the last trial was one of them. nAccepted, G, dGlast and
// the current noise and norm are always up to date.
bool acceptedMovesOwed(const PassCache& cache);
// Forms what they owe. Anything that reads Fcalc, Pcur or the average, or
// the current chi2 and sumQF, between trials calls this or settleTrial.
void settleAcceptedMoves(Calculation& calc, PassCache& cache);

// Before anything looks at the calculation between trials: the last trial's
// chi2, sumQF and Ptrial are in it as the literal trial leaves them (a
// method may leave them owed after a rejection, which nothing else reads),
// and the accepted moves owe nothing.
void settleTrial(Calculation& calc, PassCache& cache);

}  // namespace vexo
