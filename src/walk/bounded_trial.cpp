#include "walk/bounded_trial.h"

#include <cstdint>

#include "model/model_state.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/probability.h"
#include "walk/swept_trial.h"
#include "walk/trial_bounds.h"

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

// At every nG accepted moves. The bounds pay where most trials are
// rejected: a rejection they prove saves a sweep, but every accepted move
// costs the update of C and its share of the refresh, about what a sweep
// costs. Where three moves in four or more were accepted in the stretch
// that ends, the next one sweeps every trial; the decisions are the same.
void startStretch(TrialBounds& bounds, const TrialTables& tables) {
    bounds.deciding = bounds.stretchPasses * 3 > int64_t{4} * model.nG;
    bounds.stretchPasses = 0;
    if (bounds.deciding) refreshTrialBounds(bounds, tables);
}

}  // namespace

void prepareBoundedTrials(PassCache& cache) {
    prepareSweptTrials(cache);
    tabulateTrialBounds(cache.bounds, cache.tables);
    refreshTrialBounds(cache.bounds, cache.tables);
}

void dropBoundedTrialsAhead(PassCache& cache) {
    dropSweptTrialsAhead(cache);
    if (cache.bounds.deciding) refreshTrialBounds(cache.bounds, cache.tables);
}

bool makeBoundedTrial(PassCache& cache) {
    TrialBounds& bounds = cache.bounds;
    if (!bounds.tabulated) return makeSweptTrial(cache);
    bounds.trialSumsOwed = false;
    bounds.stretchPasses = bounds.stretchPasses + 1;
    proposeMoveWithStepFactors(cache.random, cache.tables.stepFactors);
    const int32_t k = model.kTrial;
    const double A = model.dR * (model.Gtrial - model.G[k]);
    const int64_t overflowsBefore = model.expOverflows;
    trialNoiseOfPairWeights(cache.pairWeights);
    // Where the noise owed an overflow line the trial is left to the sweep.
    if (bounds.deciding && model.expOverflows == overflowsBefore) {
        model.normTrial = normOfTrial();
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
        startStretch(bounds, cache.tables);
    else if (bounds.deciding)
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
