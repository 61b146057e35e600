#include <cstdint>

#include "model/model_state.h"
#include "model/trial_tables.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/probability.h"
#include "prob/random.h"
#include "run/lane_sweep.h"
#include "run/trial_steps.h"

// A rejected pass changes nothing but the generator, and it always draws
// three numbers. So the next TRIAL_LANES proposals are drawn at once, each
// where it would be drawn if every earlier one were rejected, and swept
// together against the current state; one pass then decides one lane, in
// order. The first acceptance changes the state, and the lanes after it are
// dropped: every decided pass is exactly the one-at-a-time pass. Only the
// sweeps are made ahead; the noise, the energy and the decision (with the
// exponential's overflow lines) are made in the lane's own pass, the noise
// from the exponential weights of the current G, which the accepted moves
// keep up to date.

namespace {

struct Lane {
    int32_t kTrial;
    double Gtrial;
    // The generator right after the lane's two proposal draws: where its
    // pass leaves it when the ratio is above 1, and where the pass's third
    // draw comes from otherwise.
    uint32_t randomAfterProposal;
};

struct Batch {
    Lane lanes[TRIAL_LANES];
    LaneSweep sweep;
    // The lane of the next pass; TRIAL_LANES when none is ahead.
    int next = TRIAL_LANES;
};

Batch batch;

// The noise's exponential weights of the current G (tabulatePairWeights).
double pairWeights[MAX_POINTS];

void drawBatch() {
    for (int l = 0; l < TRIAL_LANES; ++l) {
        proposeMoveWithStepFactors(trialStepFactors());
        const int32_t k = model.kTrial;
        batch.lanes[l] = {k, model.Gtrial, randomState};
        batch.sweep.sines[l] = trialSines(k);
        batch.sweep.A[l] = model.dR * (model.Gtrial - model.G[k]);
        // The third draw of a rejected pass; a lane's pass puts the
        // generator back where it belongs.
        nextRandom();
    }
    sweepLanes(batch.sweep);
    batch.next = 0;
}

}  // namespace

void prepareLanesTrials() {
    prepareTabulatedTrials();
    prepareLaneSweeps();
    tabulatePairWeights(pairWeights);
    dropLanesAhead();
}

void dropLanesAhead() { batch.next = TRIAL_LANES; }

bool makeLanesTrial() {
    // A row computed when its point moves costs what the literal trial
    // costs; made ahead, most of them would be thrown away.
    if (!trialSinesTabulated()) return makeTabulatedTrial();
    if (batch.next == TRIAL_LANES) drawBatch();
    const int l = batch.next;
    batch.next = batch.next + 1;
    const Lane& lane = batch.lanes[l];
    model.kTrial = lane.kTrial;
    model.Gtrial = lane.Gtrial;
    model.chi2 = batch.sweep.chi2[l];
    model.sumQF = batch.sweep.sumQF[l];
    randomState = lane.randomAfterProposal;
    trialNoiseOfPairWeights(pairWeights);
    model.Ptrial = trialProbabilityOfFitAndNoise();
    const double ratio = model.Ptrial / model.Pcur;
    if (!acceptTrialSparingThePower(ratio)) return false;
    dropLanesAhead();
    installLaneFcalc(batch.sweep, l);
    installAcceptedTerms();
    accumulateLaneAverage();
    commitNoiseOfPairWeights(pairWeights);
    return true;
}
