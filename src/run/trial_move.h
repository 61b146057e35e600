#pragma once
// One trial move of the Monte Carlo loop, by the method of the pass cache:
// propose, evaluate, decide, and install an accepted move.

#include "run/pass_cache.h"

namespace vexo {

// Once per run, before the loop, when the grids and nLow are final.
void prepareTrials(PassCache& cache);

// After anything but a trial has changed the walk's state (a graph screen
// rebuilds Fcalc): nothing made ahead against the old state is used.
void dropTrialsAhead(PassCache& cache);

// One trial move. An accepted move is installed: Fcalc and dFacc, Pcur,
// noiseCur, normCur, nAccepted, dGlast and G, the average and the window
// noise terms. Returns whether it was accepted.
bool makeTrial(PassCache& cache);

}  // namespace vexo
