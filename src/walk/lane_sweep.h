#pragma once
// The one sweep over the Q points of the fast trials. Each lane is one
// proposal against the same current state, with its own sine row and
// amplitude, and its own chi2(Q) and Q sum rule, added in the order of the
// literal trial's sums. Lanes share SIMD registers; IEEE arithmetic rounds
// every element as it would round one double, so each lane's sums are
// bitwise those of a sweep of its own. A sweep of one proposal forms its
// terms several points at a time instead, and adds them one by one. Then the
// install of an accepted lane and the average, element by element.

#include "model/trial_tables.h"

namespace vexo {

// Proposals evaluated together. Chosen by measurement: the sweep is bound
// by the divisions by Q, and one AVX register divides four lanes in about
// the time of one; wider batches lose more lanes after an acceptance than
// they gain.
constexpr int TRIAL_LANES = 4;
// Accepted moves whose sums are owed, swept together: TRIAL_LANES, or
// eight with AVX-512 (owedMovesSweptTogether).
constexpr int MAX_OWED_MOVES = 8;

// Every instruction set gives the same bits; the widest that the processor
// has is used.
enum class LaneInstructions { avx512, avx2, portable };

bool avx2Available();
bool avx512Available();
// AVX-512, else AVX2, where the processor has it.
LaneInstructions bestLaneInstructions();
// How many owed moves sweepAndInstallChain takes at once with these
// instructions.
int owedMovesSweptTogether(LaneInstructions instructions);

struct LaneSweep {
    // In: the lanes in use (TRIAL_LANES, or 1 for a sweep of one proposal),
    // lane l's row of sines and dR*(Gtrial - G[kTrial]).
    int count = TRIAL_LANES;
    const double* sines[MAX_OWED_MOVES] = {};
    double A[MAX_OWED_MOVES] = {};
    // Out: chi2Q and sumRuleQ of lane l's trial F(Q).
    double chi2[MAX_OWED_MOVES] = {};
    double sumQF[MAX_OWED_MOVES] = {};
};

// Fills chi2 and sumQF of every lane in use from Fcalc, Fexp and the
// running Q of the tables.
void sweepLanes(Calculation& calc, LaneSweep& lanes, const TrialTables& tables, LaneInstructions instructions);

// Fcalc and dFacc as they were before a sweep that installed its trial.
struct StagedFcalc {
    double Fcalc[MAX_POINTS] = {};
    double dFacc[MAX_POINTS] = {};
};

// The sweep of one proposal (lane.count = 1) that also installs its trial
// F(Q) as installSweptFcalc would, to the bit, keeping the old Fcalc and
// dFacc in `staged`: for a trial that is most likely accepted. A rejected
// one is undone by restoreStagedFcalc.
void sweepAndInstallOneProposal(Calculation& calc, LaneSweep& lane, const TrialTables& tables,
                                LaneInstructions instructions, StagedFcalc& staged);
void restoreStagedFcalc(Calculation& calc, const StagedFcalc& staged);

// The owed sums of chain.count accepted moves in their order: lane l's
// trial F(Q) is Fcalc as the installs of lanes 0..l-1 left it plus
// A[l]*sines[l], and its chi2 and sumQF are those of its own sweep then (the
// same bits). Fcalc and dFacc end as the installs of all of them one by one
// leave them.
void sweepAndInstallChain(Calculation& calc, LaneSweep& chain, const TrialTables& tables,
                          LaneInstructions instructions);

// An accepted move: its trial F(Q) Fcalc + A*sines, formed again by the
// sweep's operations (the same bits), into Fcalc, and the change added to
// dFacc as the literal trial forms it, (F - Fcalc) + dFacc.
void installSweptFcalc(Calculation& calc, const double sines[], double A, LaneInstructions instructions);

// accumulateAverage with the same instructions as the sweeps: the same
// operations on each element, several elements at once.
void accumulateSweptAverage(Calculation& calc, LaneInstructions instructions);

// The averages of up to MAX_OWED_MOVES accepted moves in turn, with G as it
// stands after the last of them: move l changed G[k[l]] from before[l] to
// after[l], and its state has probability P[l].
struct MovesAveraged {
    int count = 0;
    int32_t k[MAX_OWED_MOVES] = {};
    double before[MAX_OWED_MOVES] = {};
    double after[MAX_OWED_MOVES] = {};
    double P[MAX_OWED_MOVES] = {};
};

// accumulateAverage after each of the moves in turn, to the bit, in one pass
// over the average.
void accumulateSweptAverages(Calculation& calc, const MovesAveraged& moves, LaneInstructions instructions);

}  // namespace vexo
