#pragma once
// Rejections proven four proposals at a time. A rejected pass changes
// nothing but the generator, from which it draws exactly three numbers, so
// the next TRIAL_LANES proposals are known as if each one before it were
// rejected; the lanes of a register bound their noise and energy at once
// and prove those that the bounded method's first test would prove (its
// rejection test with the noise's lower bound).
// Each pass then takes its own lane: proven, it is the rejection that the
// test would make; otherwise the pass decides as before. An accepted move
// changes the state, and the lanes after it are dropped.

#include <cstdint>

#include "prob/random.h"
#include "walk/lane_sweep.h"

namespace vexo {

struct PassCache;

struct RejectionsAhead {
    int count = 0;
    int next = 0;
    // Each proposal's generator at its pass, after its two draws and after
    // its third; its move, norm and third draw; whether it lies away from
    // the ends, whether its noise's lower bound was made there, whether the
    // lanes proved the rejection, and whether the rest of the first test is
    // left to decide it (with xHigh, the upper bound of its exponent) when
    // its pass takes it: a lane that an accepted move drops never pays for
    // that test.
    RandomGenerator start[TRIAL_LANES];
    RandomGenerator afterProposal[TRIAL_LANES];
    RandomGenerator after[TRIAL_LANES];
    int32_t k[TRIAL_LANES] = {};
    double Gtrial[TRIAL_LANES] = {};
    double norm[TRIAL_LANES] = {};
    double u[TRIAL_LANES] = {};
    double xHigh[TRIAL_LANES] = {};
    bool inside[TRIAL_LANES] = {};
    bool noiseBounded[TRIAL_LANES] = {};
    bool provenInLanes[TRIAL_LANES] = {};
    bool testedWhenTaken[TRIAL_LANES] = {};
};

// What the lanes made of this pass's proposal.
enum class LaneDecision {
    // No lane: the pass proposes and decides.
    none,
    // Proven rejected, and made as rejectionProvenWith makes it (kTrial,
    // Gtrial, normTrial, the generator after the third draw, the sums owed).
    rejected,
    // The proposal is made (kTrial, Gtrial, normTrial, the generator after
    // its two draws) and the test with the noise's lower bound failed.
    notProven,
    // The proposal is made, and its noise's lower bound could not be (a
    // weight owes a line, an exponent changes by more than 1, ...).
    noiseNotBounded,
    // The proposal is made, near the ends of the grid, where some windows
    // are missing: its test is the pass's.
    nearTheEnds,
};

// For a deciding stretch with miu >= 0.
LaneDecision takeLane(Calculation& calc, PassCache& cache);

// After anything that changes the state, but for the generator: an
// accepted move, a screen, a new start.
void dropRejectionsAhead(PassCache& cache);

}  // namespace vexo
