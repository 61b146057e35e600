#pragma once
// The lanes' arithmetic over whole arrays. The sweep of several trial
// moves at once: each lane is one proposal against the same current state,
// with its own sine row and amplitude, and its own chi2(Q) and Q sum rule,
// added in the order of a one-at-a-time sweep. Lanes share SIMD registers;
// IEEE arithmetic rounds every element as it would round one double, so
// each lane's sums are bitwise those of the tabulated trial. Then the
// install of an accepted lane and the average, element by element.

// Proposals evaluated together. Chosen by measurement: the sweep is bound
// by the divisions by Q, and one AVX register divides four lanes in about
// the time of one; wider batches lose more lanes after an acceptance than
// they gain.
constexpr int TRIAL_LANES = 4;

struct LaneSweep {
    // In: lane l's row of trialSines and dR*(Gtrial - G[kTrial]).
    const double* sines[TRIAL_LANES];
    double A[TRIAL_LANES];
    // Out: chi2Q and sumRuleQ of lane l's trial F(Q).
    double chi2[TRIAL_LANES];
    double sumQF[TRIAL_LANES];
};

// Both instruction sets give the same bits; the AVX2 one is used where the
// processor has it.
enum class LaneInstructions { avx2, portable };

bool avx2Available();
// For tests: the instruction set of the sweeps from here on (avx2 only
// where avx2Available()).
void useLaneInstructions(LaneInstructions instructions);

// After tabulateTrialTables, before the sweeps of a run.
void prepareLaneSweeps();

// Fills chi2 and sumQF of every lane from Fcalc, Fexp and runningQ().
void sweepLanes(LaneSweep& lanes);

// An accepted lane: its trial F(Q), formed again by the sweep's operations
// (the same bits), into Fcalc, and the change added to dFacc.
void installLaneFcalc(const LaneSweep& lanes, int lane);

// accumulateAverage with the same instructions as the sweeps: the same
// operations on each element, several elements at once.
void accumulateLaneAverage();
