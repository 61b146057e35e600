#include "walk/bounded_trial.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/model_state.h"
#include "prob/exponential.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/probability.h"
#include "walk/lane_sweep.h"
#include "walk/rejection_lanes.h"
#include "walk/swept_trial.h"
#include "walk/trial_bounds.h"
#include "walk/trial_steps.h"

namespace vexo {

namespace {

// The doubles of a row asked for before its sweep, which asks for the rest.
constexpr int32_t SWEEP_START_FETCHED = 128;

void prefetchRow(const double* row, int32_t n) {
    constexpr int32_t PER_LINE = 64 / sizeof(double);
    for (int32_t i = 0; i < n; i += PER_LINE) __builtin_prefetch(row + i);
}

// The exact sweep of the trial at kTrial alone: its chi2 and sumQF into
// the calculation.
void sweepTrial(Calculation& calc, PassCache& cache, const double sines[], double A) {
    LaneSweep sweep;
    sweep.count = 1;
    sweep.sines[0] = sines;
    sweep.A[0] = A;
    sweepLanes(calc, sweep, cache.tables, cache.instructions);
    calc.walk.chi2 = sweep.chi2[0];
    calc.walk.sumQF = sweep.sumQF[0];
}

// At every nG accepted moves, the move at k of amplitude A among them. The
// bounds pay where most trials are rejected: a rejection they prove saves a
// sweep, but every accepted move costs the update of C, about what a sweep
// costs. Where three moves in four or more were accepted in the stretch that
// ends, the next one sweeps every trial; the decisions are the same. C is
// formed again in full when a stretch that decides follows one that did not
// (C was not followed there), and otherwise every REFRESH_STRETCHES
// stretches: between refreshes its error bound only grows by a few units in
// the last place per move, far below what a decision turns on.
void startStretch(Calculation& calc, TrialBounds& bounds, const TrialTables& tables, int32_t k, double A) {
    const bool followed = bounds.deciding;
    bounds.deciding = bounds.stretchPasses * 3 > int64_t{4} * calc.grid.nG;
    bounds.stretchPasses = 0;
    if (!bounds.deciding) return;
    if (followed && bounds.stretchesSinceRefresh + 1 < REFRESH_STRETCHES) {
        followAcceptedMove(calc, bounds, k, A);
        bounds.stretchesSinceRefresh = bounds.stretchesSinceRefresh + 1;
    } else {
        refreshTrialBounds(calc, bounds, tables);
    }
}

// A rejection proven with the trial's noise or a lower bound of it: the
// generator after the third draw, the trial's sums and noise owed.
bool rejectionProvenWith(Calculation& calc, PassCache& cache, int32_t k, double A, double noise) {
    calc.walk.normTrial = normOfTrial(calc);
    RandomGenerator third = cache.random;
    const double u = uniform01(third);
    if (!rejectionProven(calc, cache.bounds, k, A, noise, u)) return false;
    cache.random = third;
    cache.bounds.trialSumsOwed = true;
    return true;
}

// An accepted move proven from the bounds, installed but for what only its
// exact sums give: Fcalc and dFacc, Pcur, its share of the average. Those
// are owed, and owedMovesSweptTogether of them are swept together.
void oweAcceptedMove(Calculation& calc, PassCache& cache, int32_t k, double A, const ProvenAcceptance& accepted) {
    OwedMove& move = cache.owed.moves[cache.owed.count];
    cache.owed.count = cache.owed.count + 1;
    move.k = k;
    move.A = A;
    move.sines = trialSines(calc, cache.tables, k);
    // Read when the owed moves are swept, a few passes on: its start asked
    // for now (the sweep asks for the rest ahead of its reads; asking for
    // the whole row here stalled the pass on the processor's fill buffers).
    prefetchRow(move.sines, std::min(calc.data.nQ + 1, SWEEP_START_FETCHED));
    move.noise = calc.walk.noiseTrial;
    move.norm = calc.walk.normTrial;
    move.Gbefore = calc.walk.G[k];
    move.Gafter = calc.walk.Gtrial;
    dropSweptTrialsAhead(cache);
    dropRejectionsAhead(cache);
    installAcceptedTermsOwingPcur(calc);
    commitNoiseOfPairWeights(calc, cache.pairWeights, &cache.trialNoise);
    followProvenAcceptance(cache.bounds, k, A, accepted);
    if (cache.owed.count == owedMovesSweptTogether(cache.instructions)) settleProvenAcceptances(calc, cache);
}

}  // namespace

void settleProvenAcceptances(Calculation& calc, PassCache& cache) {
    OwedMoves& owed = cache.owed;
    if (owed.count == 0) return;
    LaneSweep chain;
    chain.count = owed.count;
    for (int l = 0; l < owed.count; ++l) {
        chain.sines[l] = owed.moves[l].sines;
        chain.A[l] = owed.moves[l].A;
    }
    sweepAndInstallChain(calc, chain, cache.tables, cache.instructions);

    // Each move's probability, as its pass would have formed it, and its
    // share of the average with G as it stood after it.
    MovesAveraged averaged;
    averaged.count = owed.count;
    for (int l = 0; l < owed.count; ++l) {
        const OwedMove& move = owed.moves[l];
        averaged.k[l] = move.k;
        averaged.before[l] = move.Gbefore;
        averaged.after[l] = move.Gafter;
        // Proven inside the exponential's range: it owes no line.
        averaged.P[l] =
            guardedExp(calc, -energyTerms(calc, chain.chi2[l], move.noise, chain.sumQF[l], move.norm).total());
    }
    accumulateSweptAverages(calc, averaged, cache.instructions);
    const int last = owed.count - 1;
    owed.count = 0;
    calc.walk.Pcur = averaged.P[last];
    // The last trial's sums, unless a rejection after it owes its own.
    calc.walk.chi2 = chain.chi2[last];
    calc.walk.sumQF = chain.sumQF[last];
    calc.walk.Ptrial = calc.walk.Pcur;
    settleCurrentSums(cache.bounds, chain.chi2[last], chain.sumQF[last]);
}

void prepareBoundedTrials(Calculation& calc, PassCache& cache) {
    cache.owed.count = 0;
    dropRejectionsAhead(cache);
    prepareSweptTrials(calc, cache);
    tabulateTrialBounds(calc, cache.bounds, cache.tables);
    refreshTrialBounds(calc, cache.bounds, cache.tables);
}

void dropBoundedTrialsAhead(Calculation& calc, PassCache& cache) {
    settleProvenAcceptances(calc, cache);
    dropSweptTrialsAhead(cache);
    dropRejectionsAhead(cache);
    if (cache.bounds.deciding) refreshTrialBounds(calc, cache.bounds, cache.tables);
}

bool makeBoundedTrial(Calculation& calc, PassCache& cache) {
    TrialBounds& bounds = cache.bounds;
    if (!bounds.tabulated) return makeSweptTrial(calc, cache);
    bounds.trialSumsOwed = false;
    bounds.stretchPasses = bounds.stretchPasses + 1;
    // Most trials are proven rejected with a lower bound of their noise,
    // which takes no exponential, four proposals at a time; the exact noise
    // is then owed with the sums.
    const bool noiseBoundServes = bounds.deciding && calc.weights.miu >= 0;
    const LaneDecision lane = noiseBoundServes ? takeLane(calc, cache) : LaneDecision::none;
    if (lane == LaneDecision::rejected) return false;
    if (lane == LaneDecision::none) proposeMoveWithStepFactors(calc, cache.random, cache.tables.stepFactors);
    const int32_t k = calc.walk.kTrial;
    const double A = calc.grid.dR * (calc.walk.Gtrial - calc.walk.G[k]);
    // A proposal that the lanes left to the pass is tried with the same
    // bound alone.
    bool noiseBounded = lane == LaneDecision::notProven;
    if (noiseBoundServes && (lane == LaneDecision::none || lane == LaneDecision::nearTheEnds)) {
        const double noiseLow = trialNoiseLowerBound(calc, cache.pairWeights);
        noiseBounded = !std::isnan(noiseLow);
        if (noiseBounded && rejectionProvenWith(calc, cache, k, A, noiseLow)) return false;
    }
    const int64_t overflowsBefore = calc.walk.expOverflows;
    trialNoiseOfPairWeights(calc, cache.pairWeights, &cache.trialNoise);
    // Where the noise owed an overflow line the trial is left to the sweep.
    if (bounds.deciding && !noiseBounded && calc.walk.expOverflows == overflowsBefore &&
        rejectionProvenWith(calc, cache, k, A, calc.walk.noiseTrial))
        return false;
    // Most acceptances are proven from the bounds; the move that ends a
    // stretch is swept, for the report and the stretch's own test that
    // follow it.
    if (bounds.deciding && calc.walk.expOverflows == overflowsBefore &&
        (int64_t{calc.walk.nAccepted} + 1) % calc.grid.nG != 0) {
        // normTrial is in: every deciding trial that owes no line has had a
        // rejection test above.
        ProvenAcceptance accepted;
        if (acceptanceProven(calc, bounds, k, A, calc.walk.noiseTrial, cache.random, accepted)) {
            oweAcceptedMove(calc, cache, k, A, accepted);
            return true;
        }
    }
    settleProvenAcceptances(calc, cache);
    // A trial that the bounds leave is nearly always accepted: its sweep
    // installs it, and a rejection puts Fcalc and dFacc back. Its row of
    // sines is one of hundreds, mostly beyond the nearer caches: the sweep
    // asks for it ahead of its reads, and its start is asked for here.
    LaneSweep sweep;
    sweep.count = 1;
    sweep.sines[0] = trialSines(calc, cache.tables, k);
    prefetchRow(sweep.sines[0], std::min(calc.data.nQ + 1, SWEEP_START_FETCHED));
    sweep.A[0] = A;
    sweepAndInstallOneProposal(calc, sweep, cache.tables, cache.instructions, cache.staged);
    calc.walk.chi2 = sweep.chi2[0];
    calc.walk.sumQF = sweep.sumQF[0];
    if (!acceptsSweptTrial(calc, cache)) {
        restoreStagedFcalc(calc, cache.staged);
        return false;
    }
    installSweptMoveBesideFcalc(calc, cache);
    dropRejectionsAhead(cache);
    if (calc.walk.nAccepted % calc.grid.nG == 0)
        startStretch(calc, bounds, cache.tables, k, A);
    else if (bounds.deciding)
        followAcceptedMove(calc, bounds, k, A);
    return true;
}

void settleBoundedTrial(Calculation& calc, PassCache& cache) {
    settleProvenAcceptances(calc, cache);
    if (!cache.bounds.trialSumsOwed) return;
    cache.bounds.trialSumsOwed = false;
    const int32_t k = calc.walk.kTrial;
    const double A = calc.grid.dR * (calc.walk.Gtrial - calc.walk.G[k]);
    sweepTrial(calc, cache, trialSines(calc, cache.tables, k), A);
    // Proven free of an overflow line: the rejection proved every weight of
    // the noise finite and the exponent below the limit.
    trialNoiseOfPairWeights(calc, cache.pairWeights, &cache.trialNoise);
    calc.walk.Ptrial = trialProbabilityOfFitAndNoise(calc);
}

}  // namespace vexo
