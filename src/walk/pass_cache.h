#pragma once
// What the pass methods keep between passes, beside the calculation: with it, the
// walk's whole state. One per calculation, made before the loop.

#include <cstdint>

#include "model/model_state.h"
#include "model/trial_tables.h"
#include "prob/noise.h"
#include "prob/random.h"
#include "walk/lane_sweep.h"
#include "walk/rejection_lanes.h"
#include "walk/trial_bounds.h"

namespace vexo {

// Three methods give the same bits: the literal one, which updates Fcalc
// with one sine per Q point, saves it in Fsave and sums chi2(Q) and the Q
// sum rule in their own loops (the reference); and two swept ones, which
// read the sines from a table made once per run and form the trial F(Q),
// chi2(Q) and the Q sum rule in one sweep: one proposal at a time, or the
// lanes, which sweep the next few proposals at once, each as if the ones
// before it were rejected, and decide them one per pass. The bounded
// method sweeps only the trials that proven bounds of their energy do not
// show rejected.
enum class TrialMethod { literal, oneLane, lanes, bounded };

// A proposal swept ahead of its pass.
struct LaneProposal {
    int32_t kTrial = 0;
    double Gtrial = 0;
    // The generator right after the proposal's two draws: where its pass
    // leaves it when the ratio is above 1, and where the pass's third draw
    // comes from otherwise.
    RandomGenerator randomAfterProposal;
    // The lane's sums from the sweep, and its amplitude dR*(Gtrial - G[k]).
    double chi2 = 0;
    double sumQF = 0;
    double A = 0;
};

struct LaneBatch {
    LaneProposal proposals[TRIAL_LANES];
    // The proposals swept together: TRIAL_LANES, or 1 where the sines are
    // not in a table (a row computed when its point moves costs what the
    // literal trial costs; made ahead, most of them would be thrown away).
    int size = TRIAL_LANES;
    // The proposal of the next pass; size when none is ahead.
    int next = TRIAL_LANES;
};

// An accepted move proven from the bounds, whose sums are owed: what its
// trial was, and G[k] before and after it.
struct OwedMove {
    int32_t k = 0;
    double A = 0;
    const double* sines = nullptr;
    double noise = 0;
    double norm = 0;
    double Gbefore = 0;
    double Gafter = 0;
};

// Formed together, owedMovesSweptTogether at most (walk/bounded_trial.cpp).
struct OwedMoves {
    OwedMove moves[MAX_OWED_MOVES];
    int count = 0;
};

struct PassCache {
    TrialMethod method = TrialMethod::bounded;
    LaneInstructions instructions = bestLaneInstructions();
    RandomGenerator random;
    TrialTables tables;
    LaneBatch batch;
    // pairWeights[a] = guardedExp(calc, powS*|G[a+2] - G[a]|) of the current G,
    // a = 0..nG-2: the noise's exponential weights (tabulatePairWeights).
    double pairWeights[MAX_POINTS] = {};
    // The last trial's noise terms, which its commit reuses.
    TrialNoiseTerms trialNoise;
    TrialBounds bounds;
    // Fcalc and dFacc before the bounded method's sweep installed its trial.
    StagedFcalc staged;
    OwedMoves owed;
    RejectionsAhead rejections;
};

}  // namespace vexo
