#pragma once
// The swept trials. A rejected pass changes nothing but the generator, and
// it always draws three numbers. So the next proposals are drawn at once,
// each where it would be drawn if every earlier one were rejected, and swept
// together against the current state; one pass then decides one of them, in
// order. The first acceptance changes the state, and the proposals after it
// are dropped: every decided pass is exactly the one-at-a-time pass. Only
// the sweeps are made ahead; the noise, the energy and the decision (with
// the exponential's overflow lines) are made in the proposal's own pass,
// the noise from the pair weights of the current G, which the accepted moves
// keep up to date.

#include "model/model_state.h"
#include "walk/pass_cache.h"

namespace vexo {

// Once per run, before the loop, when the grids and nLow are final: the
// tables and the pair weights (this allocates; the trials do not).
void prepareSweptTrials(Calculation& calc, PassCache& cache);

// Proposals swept ahead against the old state are dropped, and the next
// trial draws its own from where the generator stands.
void dropSweptTrialsAhead(PassCache& cache);

// Returns whether the move was accepted (and installed).
bool makeSweptTrial(Calculation& calc, PassCache& cache);

// The rest of a swept pass, once the trial's chi2, sumQF and noise are in
// the calculation and the generator stands right after its two draws: the
// probability, the decision and the install of an accepted move at
// kTrial, with amplitude A.
bool decideSweptTrial(Calculation& calc, PassCache& cache, double A);

// Its two halves: the probability and the decision (true: accepted), and
// for an accepted move whose F(Q) is in Fcalc and dFacc, the rest of the
// install.
bool acceptsSweptTrial(Calculation& calc, PassCache& cache);
void installSweptMoveBesideFcalc(Calculation& calc, PassCache& cache);

}  // namespace vexo
