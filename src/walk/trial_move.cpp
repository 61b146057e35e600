#include "walk/trial_move.h"

#include "walk/bounded_trial.h"
#include "walk/literal_trial.h"
#include "walk/swept_trial.h"

namespace vexo {

void prepareTrials(PassCache& cache) {
    if (cache.method == TrialMethod::bounded)
        prepareBoundedTrials(cache);
    else if (cache.method != TrialMethod::literal)
        prepareSweptTrials(cache);
}

void dropTrialsAhead(PassCache& cache) {
    if (cache.method == TrialMethod::bounded)
        dropBoundedTrialsAhead(cache);
    else if (cache.method != TrialMethod::literal)
        dropSweptTrialsAhead(cache);
}

bool makeTrial(PassCache& cache) {
    if (cache.method == TrialMethod::literal) return makeLiteralTrial(cache.random);
    if (cache.method == TrialMethod::bounded) return makeBoundedTrial(cache);
    return makeSweptTrial(cache);
}

void settleTrial(PassCache& cache) {
    if (cache.method == TrialMethod::bounded) settleBoundedTrial(cache);
}

}  // namespace vexo
