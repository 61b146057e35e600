#include "run/bounded_trial.h"

#include <cstdint>

#include "model/model_state.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/probability.h"
#include "run/swept_trial.h"
#include "run/trial_bounds.h"

namespace vexo {

namespace {

// The exact sweep of the trial at kTrial alone: its chi2 and sumQF into
// the model.
void sweepTrial(PassCache& cache, const double sines[], double A) {
    LaneSweep sweep;
    sweep.count = 1;
    sweep.sines[0] = sines;
    sweep.A[0] = A;
    sweepLanes(sweep, cache.tables, cache.instructions);
    model.chi2 = sweep.chi2[0];
    model.sumQF = sweep.sumQF[0];
}

}  // namespace

void prepareBoundedTrials(PassCache& cache) {
    prepareSweptTrials(cache);
    tabulateTrialBounds(cache.bounds, cache.tables);
    refreshTrialBounds(cache.bounds, cache.tables);
}

void dropBoundedTrialsAhead(PassCache& cache) {
    dropSweptTrialsAhead(cache);
    refreshTrialBounds(cache.bounds, cache.tables);
}

bool makeBoundedTrial(PassCache& cache) {
    TrialBounds& bounds = cache.bounds;
    if (!bounds.tabulated) return makeSweptTrial(cache);
    bounds.trialSumsOwed = false;
    proposeMoveWithStepFactors(cache.random, cache.tables.stepFactors);
    const int32_t k = model.kTrial;
    const double A = model.dR * (model.Gtrial - model.G[k]);
    const int64_t overflowsBefore = model.expOverflows;
    trialNoiseOfPairWeights(cache.pairWeights);
    normOfTrial();
    // Where the noise owed an overflow line the trial is left to the sweep.
    if (model.expOverflows == overflowsBefore) {
        RandomGenerator third = cache.random;
        const double u = uniform01(third);
        if (rejectionProven(bounds, k, A, u)) {
            cache.random = third;
            bounds.trialSumsOwed = true;
            return false;
        }
    }
    sweepTrial(cache, trialSines(cache.tables, k), A);
    if (!decideSweptTrial(cache, A)) return false;
    if (model.nAccepted % model.nG == 0)
        refreshTrialBounds(bounds, cache.tables);
    else
        followAcceptedMove(bounds, k, A);
    return true;
}

void settleBoundedTrial(PassCache& cache) {
    if (!cache.bounds.trialSumsOwed) return;
    cache.bounds.trialSumsOwed = false;
    const int32_t k = model.kTrial;
    const double A = model.dR * (model.Gtrial - model.G[k]);
    sweepTrial(cache, trialSines(cache.tables, k), A);
    // Proven free of an overflow line: the rejection proved the exponent
    // below the limit.
    model.Ptrial = trialProbabilityOfFitAndNoise();
}

}  // namespace vexo
