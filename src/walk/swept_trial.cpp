#include "walk/swept_trial.h"

#include <cstdint>

#include "model/model_state.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/probability.h"
#include "walk/trial_steps.h"

namespace vexo {

namespace {

void drawBatch(Calculation& calc, PassCache& cache) {
    LaneBatch& batch = cache.batch;
    LaneSweep sweep;
    sweep.count = batch.size;
    for (int l = 0; l < batch.size; ++l) {
        proposeMoveWithStepFactors(calc, cache.random, cache.tables.stepFactors);
        const int32_t k = calc.walk.kTrial;
        LaneProposal& proposal = batch.proposals[l];
        proposal.kTrial = k;
        proposal.Gtrial = calc.walk.Gtrial;
        proposal.randomAfterProposal = cache.random;
        proposal.A = calc.grid.dR * (calc.walk.Gtrial - calc.walk.G[k]);
        sweep.sines[l] = trialSines(calc, cache.tables, k);
        sweep.A[l] = proposal.A;
        // The third draw of a rejected pass; a proposal's pass puts the
        // generator back where it belongs.
        nextRandom(cache.random);
    }
    sweepLanes(calc, sweep, cache.tables, cache.instructions);
    for (int l = 0; l < batch.size; ++l) {
        batch.proposals[l].chi2 = sweep.chi2[l];
        batch.proposals[l].sumQF = sweep.sumQF[l];
    }
    batch.next = 0;
}

}  // namespace

void prepareSweptTrials(Calculation& calc, PassCache& cache) {
    tabulateTrialTables(calc, cache.tables, firstMovingPoint(calc), calc.grid.nG - 1);
    const bool lanes = cache.method != TrialMethod::oneLane && trialSinesTabulated(cache.tables);
    cache.batch.size = lanes ? TRIAL_LANES : 1;
    tabulatePairWeights(calc, cache.pairWeights);
    dropSweptTrialsAhead(cache);
}

void dropSweptTrialsAhead(PassCache& cache) { cache.batch.next = cache.batch.size; }

bool makeSweptTrial(Calculation& calc, PassCache& cache) {
    LaneBatch& batch = cache.batch;
    if (batch.next == batch.size) drawBatch(calc, cache);
    const LaneProposal& proposal = batch.proposals[batch.next];
    batch.next = batch.next + 1;
    calc.walk.kTrial = proposal.kTrial;
    calc.walk.Gtrial = proposal.Gtrial;
    calc.walk.chi2 = proposal.chi2;
    calc.walk.sumQF = proposal.sumQF;
    cache.random = proposal.randomAfterProposal;
    trialNoiseOfPairWeights(calc, cache.pairWeights, &cache.trialNoise);
    return decideSweptTrial(calc, cache, proposal.A);
}

bool decideSweptTrial(Calculation& calc, PassCache& cache, double A) {
    if (!acceptsSweptTrial(calc, cache)) return false;
    // Only an accepted move needs its row again.
    installSweptFcalc(calc, trialSines(calc, cache.tables, calc.walk.kTrial), A, cache.instructions);
    installSweptMoveBesideFcalc(calc, cache);
    return true;
}

bool acceptsSweptTrial(Calculation& calc, PassCache& cache) {
    calc.walk.Ptrial = trialProbabilityOfFitAndNoise(calc);
    const double ratio = calc.walk.Ptrial / calc.walk.Pcur;
    return acceptTrialSparingThePower(calc, cache.random, ratio);
}

void installSweptMoveBesideFcalc(Calculation& calc, PassCache& cache) {
    dropSweptTrialsAhead(cache);
    installAcceptedTerms(calc);
    accumulateSweptAverage(calc, cache.instructions);
    commitNoiseOfPairWeights(calc, cache.pairWeights, &cache.trialNoise);
}

}  // namespace vexo
