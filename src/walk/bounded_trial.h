#pragma once
// The trials decided from proven bounds. A rejected trial changes nothing
// but the generator, so its decision needs only to be proven: the bounds of
// its energy (walk/trial_bounds.h) prove most rejections in a few
// operations. A trial they do not prove rejected, an accepted one among
// them, is swept exactly and decided as the swept trials decide it, and an
// accepted move is installed from its sweep, to the bit. Where the bounds'
// tables are not made, the trials are the lanes'.
//
// Most of the trials left are accepted, and the bounds prove most of those
// too. Such a move is installed but for what only its exact sums give,
// which it owes (see settleProvenAcceptances): the sums of up to MAX_OWED_MOVES
// of them are formed together, each on the F(Q) of the one before, in about
// the time of one sweep. Between them the walk decides from bounds of the
// current sums and Pcur.
//
// A trial rejected from its bounds owes its chi2, sumQF and Ptrial, which
// only its exact sums give, and its noiseTrial, which the bounds take from a
// lower bound without exponentials: nothing reads them before the next trial
// writes them again, except whatever looks at the calculation between
// trials, which calls settleBoundedTrial first (the end of the loop, a graph
// screen).

#include "model/model_state.h"
#include "walk/pass_cache.h"

namespace vexo {

// Once per run, before the loop: the swept trials' tables and the bounds'.
void prepareBoundedTrials(Calculation& calc, PassCache& cache);

// After a screen that may have rebuilt Fcalc.
void dropBoundedTrialsAhead(Calculation& calc, PassCache& cache);

// Returns whether the move was accepted (and installed).
bool makeBoundedTrial(Calculation& calc, PassCache& cache);

// Puts the exact chi2, sumQF, noiseTrial and Ptrial of the last trial in the
// calculation if it was rejected from its bounds, after
// settleProvenAcceptances.
void settleBoundedTrial(Calculation& calc, PassCache& cache);

// The owed sums of the accepted moves proven from the bounds, and what they
// give, formed and installed as their own passes would have, to the bit.
void settleProvenAcceptances(Calculation& calc, PassCache& cache);

}  // namespace vexo
