/*
 * Sends each call to the literal or the swept trial by cache.method; the literal method has
 * nothing to prepare or drop and needs only the cache's random generator.
 */
#include "run/trial_move.h"

#include "run/literal_trial.h"
#include "run/swept_trial.h"

namespace vexo {

void prepareTrials(PassCache& cache) {
    if (cache.method != TrialMethod::literal) prepareSweptTrials(cache);
}

void dropTrialsAhead(PassCache& cache) {
    if (cache.method != TrialMethod::literal) dropSweptTrialsAhead(cache);
}

bool makeTrial(PassCache& cache) {
    if (cache.method == TrialMethod::literal) return makeLiteralTrial(cache.random);
    return makeSweptTrial(cache);
}

}  // namespace vexo
