/*
 * Sends each step of a trial to the method that cache.method names: literal, bounded or, for
 * whatever other value, swept. The literal method has nothing made ahead to prepare or drop, and
 * only the bounded one has something to settle, so for the rest these calls do nothing.
 */
#include "walk/trial_move.h"

#include "walk/bounded_trial.h"
#include "walk/literal_trial.h"
#include "walk/swept_trial.h"

namespace vexo {

void prepareTrials(Calculation& calc, PassCache& cache) {
    if (cache.method == TrialMethod::bounded)
        prepareBoundedTrials(calc, cache);
    else if (cache.method != TrialMethod::literal)
        prepareSweptTrials(calc, cache);
}

void dropTrialsAhead(Calculation& calc, PassCache& cache) {
    if (cache.method == TrialMethod::bounded)
        dropBoundedTrialsAhead(calc, cache);
    else if (cache.method != TrialMethod::literal)
        dropSweptTrialsAhead(cache);
}

bool makeTrial(Calculation& calc, PassCache& cache) {
    if (cache.method == TrialMethod::literal) return makeLiteralTrial(calc, cache.random);
    if (cache.method == TrialMethod::bounded) return makeBoundedTrial(calc, cache);
    return makeSweptTrial(calc, cache);
}

// Looks at the count alone, so a method that adds nothing to cache.owed owes nothing.
bool acceptedMovesOwed(const PassCache& cache) { return cache.owed.count > 0; }

void settleAcceptedMoves(Calculation& calc, PassCache& cache) {
    if (cache.method == TrialMethod::bounded) settleProvenAcceptances(calc, cache);
}

void settleTrial(Calculation& calc, PassCache& cache) {
    if (cache.method == TrialMethod::bounded) settleBoundedTrial(calc, cache);
}

}  // namespace vexo
