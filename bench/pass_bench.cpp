// Passes per second of the three trial methods, side by side on the same
// walks, and the cost of the full transforms and the tables.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_summary.h"
#include "model/transforms.h"
#include "model/trial_tables.h"
#include "test_calculation.h"
#include "walk/lane_sweep.h"
#include "walk/sample_walk.h"
#include "walk/trial_bounds.h"
#include "walk/trial_move.h"

namespace vexo {

namespace {

// The start state of each walk, made once.
const SavedWalk& startOf(const BenchWalk& walk) {
    static std::map<std::string, std::unique_ptr<SavedWalk>> starts;
    auto& start = starts[walk.name];
    if (!start) {
        setUpWalk({walk.nQ, walk.nG, true, 0});
        calc.walk.dG = walk.dG;
        calc.settings.kappa = walk.kappa;
        start = saveWalk(*passCacheFor(TrialMethod::literal));
    }
    return *start;
}

// The end state that the first method to run on a walk reached; every later
// run of that walk, of any method, must reach it to the bit.
void checkEndState(const BenchWalk& walk, TrialMethod method, const PassCache& cache) {
    static std::map<std::string, std::unique_ptr<SavedWalk>> ends;
    auto& end = ends[walk.name];
    auto reached = saveWalk(cache);
    if (!end)
        end = std::move(reached);
    else if (!sameWalk(*end, *reached))
        stopBenchmark(passBenchmarkName(method, walk) + " ends in another state than the run before it");
}

// One pass is the trial of the loop: proposal, trial F(Q), probability,
// decision and the installing of an accepted move. The keyboard poll and the
// progress line are the console's and are the same for every method.
void runPasses(benchmark::State& state, TrialMethod method, BenchWalk walk) {
    auto cache = passCacheFor(method);
    restoreWalk(startOf(walk), *cache);
    prepareTrials(calc, *cache);
    int64_t accepted = 0;
    int64_t fromBounds = 0;
    for (auto _ : state) {
        accepted += makeTrial(calc, *cache) ? 1 : 0;
        fromBounds += cache->bounds.trialSumsOwed ? 1 : 0;
    }
    settleTrial(calc, *cache);
    state.SetItemsProcessed(state.iterations());
    const double passes = static_cast<double>(state.iterations());
    state.counters["accepted_%"] = 100.0 * static_cast<double>(accepted) / passes;
    if (method == TrialMethod::bounded)
        state.counters["from_bounds_%"] = 100.0 * static_cast<double>(fromBounds) / passes;
    checkEndState(walk, method, *cache);
}

// What a run of the bundled example spends in each full transform (the
// direct transform of the data, F(Q) of the start state and of the result)
// and in tabulating the trials and their bounds, on its grid.
void runStartUpPart(benchmark::State& state, StartUpPart part) {
    setUpWalk({290, 400, true, 0});
    auto cache = passCacheFor(TrialMethod::bounded);
    tabulateTrialTables(calc, cache->tables, firstMovingPoint(calc), calc.grid.nG - 1);
    TransformSines kept;
    if (part == StartUpPart::FofGFromKeptSines) computeFcalc(calc, kept);
    for (auto _ : state) {
        switch (part) {
            case StartUpPart::directTransform: transformFexpToGstart(calc); break;
            case StartUpPart::FofG: computeFcalc(calc); break;
            case StartUpPart::FofGFromKeptSines: computeFcalc(calc, kept); break;
            case StartUpPart::trialTables:
                tabulateTrialTables(calc, cache->tables, firstMovingPoint(calc), calc.grid.nG - 1);
                break;
            case StartUpPart::trialBounds: tabulateTrialBounds(calc, cache->bounds, cache->tables); break;
        }
    }
}

// What an accepted move costs whatever the trials cost: the exact sweep of
// its trial (one dependent addition and one division a point, in their
// fixed order), the install of its F(Q), and then the running average, the
// bounds' update of C and its share of C's refresh (every REFRESH_STRETCHES
// stretches of nG accepted moves).
// At a given acceptance it bounds a method's rate from below.
void runAcceptedMoves(benchmark::State& state, BenchWalk walk, AcceptedMoveWork work) {
    setUpWalk({walk.nQ, walk.nG, true, 0});
    auto cache = passCacheFor(TrialMethod::bounded);
    prepareTrials(calc, *cache);
    const int32_t k = calc.grid.nG / 2;
    const double* sines = trialSines(calc, cache->tables, k);
    const double step = calc.grid.dR * 1e-3;
    int64_t moves = 0;
    for (auto _ : state) {
        // Back and forth, so that the state stays where it started.
        const double A = (moves % 2 == 0) ? step : -step;
        LaneSweep sweep;
        sweep.count = 1;
        sweep.sines[0] = sines;
        sweep.A[0] = A;
        sweepLanes(calc, sweep, cache->tables, cache->instructions);
        benchmark::DoNotOptimize(sweep.chi2[0]);
        if (work != AcceptedMoveWork::sweep) installSweptFcalc(calc, sines, A, cache->instructions);
        if (work == AcceptedMoveWork::withBounds) {
            accumulateSweptAverage(calc, cache->instructions);
            calc.walk.chi2 = sweep.chi2[0];
            calc.walk.sumQF = sweep.sumQF[0];
            if ((moves + 1) % (int64_t{REFRESH_STRETCHES} * calc.grid.nG) == 0)
                refreshTrialBounds(calc, cache->bounds, cache->tables);
            else
                followAcceptedMove(calc, cache->bounds, k, A);
        }
        moves = moves + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// The owed sums of as many accepted moves as the instructions sweep
// together, at points across the table, in one sweep (with their
// installs), back and forth; per move.
void runOwedMoves(benchmark::State& state, BenchWalk walk, LaneInstructions instructions) {
    setUpWalk({walk.nQ, walk.nG, true, 0});
    auto cache = passCacheFor(TrialMethod::bounded);
    prepareTrials(calc, *cache);
    const double step = calc.grid.dR * 1e-3;
    int64_t chains = 0;
    for (auto _ : state) {
        LaneSweep chain;
        chain.count = owedMovesSweptTogether(instructions);
        for (int l = 0; l < chain.count; ++l) {
            const int32_t k = calc.grid.nG / 10 + l * (calc.grid.nG / 10);
            chain.sines[l] = trialSines(calc, cache->tables, k);
            chain.A[l] = (chains % 2 == 0) ? step : -step;
        }
        sweepAndInstallChain(calc, chain, cache->tables, instructions);
        benchmark::DoNotOptimize(chain.chi2[0]);
        chains = chains + 1;
    }
    state.SetItemsProcessed(state.iterations() * owedMovesSweptTogether(instructions));
}

const bool registered = [] {
    for (const BenchWalk& walk : BENCH_WALKS)
        for (TrialMethod method : BENCH_METHODS)
            benchmark::RegisterBenchmark(passBenchmarkName(method, walk).c_str(), runPasses, method, walk)
                ->Iterations(walk.passes)
                ->Unit(benchmark::kMicrosecond);
    for (const BenchWalk& walk : BENCH_WALKS) {
        if (walk.dG != BENCH_WALKS[0].dG || walk.kappa != BENCH_WALKS[0].kappa) continue;
        for (AcceptedMoveWork work :
             {AcceptedMoveWork::sweep, AcceptedMoveWork::sweepAndInstall, AcceptedMoveWork::withBounds})
            benchmark::RegisterBenchmark(acceptedMoveBenchmarkName(walk, work).c_str(), runAcceptedMoves, walk, work)
                ->Unit(benchmark::kMicrosecond);
    }
    std::vector<LaneInstructions> instructionSets = {LaneInstructions::portable};
    if (avx2Available()) instructionSets.push_back(LaneInstructions::avx2);
    if (avx512Available()) instructionSets.push_back(LaneInstructions::avx512);
    for (const BenchWalk& walk : BENCH_WALKS) {
        if (walk.dG != BENCH_WALKS[0].dG || walk.kappa != BENCH_WALKS[0].kappa) continue;
        for (LaneInstructions instructions : instructionSets)
            benchmark::RegisterBenchmark(owedMovesBenchmarkName(walk, instructions).c_str(), runOwedMoves, walk,
                                         instructions)
                ->Unit(benchmark::kMicrosecond);
    }
    for (StartUpPart part : {StartUpPart::directTransform, StartUpPart::FofG, StartUpPart::trialTables,
                             StartUpPart::trialBounds, StartUpPart::FofGFromKeptSines})
        benchmark::RegisterBenchmark(startUpBenchmarkName(part).c_str(), runStartUpPart, part)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

}  // namespace vexo
