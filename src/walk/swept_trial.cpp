#include "walk/swept_trial.h"

#include <cstdint>

#include "model/model_state.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/probability.h"
#include "walk/trial_steps.h"

namespace vexo {

namespace {

void drawBatch(PassCache& cache) {
    LaneBatch& batch = cache.batch;
    LaneSweep sweep;
    sweep.count = batch.size;
    for (int l = 0; l < batch.size; ++l) {
        proposeMoveWithStepFactors(cache.random, cache.tables.stepFactors);
        const int32_t k = model.kTrial;
        LaneProposal& proposal = batch.proposals[l];
        proposal.kTrial = k;
        proposal.Gtrial = model.Gtrial;
        proposal.randomAfterProposal = cache.random;
        proposal.A = model.dR * (model.Gtrial - model.G[k]);
        sweep.sines[l] = trialSines(cache.tables, k);
        sweep.A[l] = proposal.A;
        // The third draw of a rejected pass; a proposal's pass puts the
        // generator back where it belongs.
        nextRandom(cache.random);
    }
    sweepLanes(sweep, cache.tables, cache.instructions);
    for (int l = 0; l < batch.size; ++l) {
        batch.proposals[l].chi2 = sweep.chi2[l];
        batch.proposals[l].sumQF = sweep.sumQF[l];
    }
    batch.next = 0;
}

}  // namespace

void prepareSweptTrials(PassCache& cache) {
    tabulateTrialTables(cache.tables, firstMovingPoint(), model.nG - 1);
    const bool lanes = cache.method != TrialMethod::oneLane && trialSinesTabulated(cache.tables);
    cache.batch.size = lanes ? TRIAL_LANES : 1;
    tabulatePairWeights(cache.pairWeights);
    dropSweptTrialsAhead(cache);
}

void dropSweptTrialsAhead(PassCache& cache) { cache.batch.next = cache.batch.size; }

bool makeSweptTrial(PassCache& cache) {
    LaneBatch& batch = cache.batch;
    if (batch.next == batch.size) drawBatch(cache);
    const LaneProposal& proposal = batch.proposals[batch.next];
    batch.next = batch.next + 1;
    model.kTrial = proposal.kTrial;
    model.Gtrial = proposal.Gtrial;
    model.chi2 = proposal.chi2;
    model.sumQF = proposal.sumQF;
    cache.random = proposal.randomAfterProposal;
    trialNoiseOfPairWeights(cache.pairWeights);
    return decideSweptTrial(cache, proposal.A);
}

bool decideSweptTrial(PassCache& cache, double A) {
    model.Ptrial = trialProbabilityOfFitAndNoise();
    const double ratio = model.Ptrial / model.Pcur;
    if (!acceptTrialSparingThePower(cache.random, ratio)) return false;
    dropSweptTrialsAhead(cache);
    // Only an accepted move needs its row again.
    installSweptFcalc(trialSines(cache.tables, model.kTrial), A, cache.instructions);
    installAcceptedTerms();
    accumulateSweptAverage(cache.instructions);
    commitNoiseOfPairWeights(cache.pairWeights);
    return true;
}

}  // namespace vexo
