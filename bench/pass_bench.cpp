// Passes per second of the literal and the tabulated trial, side by side on
// the same walks, and the cost of the full transforms and the tables.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "bench_summary.h"
#include "model/transforms.h"
#include "model/trial_tables.h"
#include "run/sample_walk.h"

namespace {

struct BenchGrid {
    int32_t nQ;
    int32_t nG;
    // The same number of passes for both methods, so that their end states
    // can be compared; about half a second of the literal trial.
    int64_t passes;
};

const BenchGrid GRIDS[] = {{300, 400, 80000}, {1000, 400, 30000}, {3000, 1000, 10000}};

using GridKey = std::pair<int32_t, int32_t>;

// The start state of a new run on each grid, made once.
const WalkState& startOf(const BenchGrid& grid) {
    static std::map<GridKey, std::unique_ptr<WalkState>> starts;
    auto& start = starts[{grid.nQ, grid.nG}];
    if (!start) {
        setUpWalk({grid.nQ, grid.nG, true, 0});
        start = saveWalk();
    }
    return *start;
}

// The end state that the first method to run on a grid reached; every later
// run on that grid, of either method, must reach it to the bit.
void checkEndState(const BenchGrid& grid, TrialMethod method) {
    static std::map<GridKey, std::unique_ptr<WalkState>> ends;
    auto& end = ends[{grid.nQ, grid.nG}];
    auto reached = saveWalk();
    if (!end)
        end = std::move(reached);
    else if (!sameWalk(*end, *reached))
        stopBenchmark(passBenchmarkName(method, grid.nQ, grid.nG) + " ends in another state than the run before it");
}

// One pass is the trial of the loop: proposal, trial F(Q), probability,
// decision and the installing of an accepted move. The keyboard poll and the
// progress line are the console's and are the same for both methods.
void runPasses(benchmark::State& state, TrialMethod method, BenchGrid grid) {
    restoreWalk(startOf(grid));
    useTrialMethod(method);
    setTrialSineBudget(DEFAULT_TRIAL_SINE_BUDGET);
    prepareTrials();
    int64_t accepted = 0;
    for (auto _ : state) accepted += makeTrial() ? 1 : 0;
    state.SetItemsProcessed(state.iterations());
    state.counters["accepted_%"] = 100.0 * static_cast<double>(accepted) / static_cast<double>(state.iterations());
    checkEndState(grid, method);
}

// What a run of the bundled example spends in each full transform (the
// direct transform of the data, F(Q) of the start state and of the result)
// and in tabulating the trials, on its grid.
void runStartUpPart(benchmark::State& state, StartUpPart part) {
    setUpWalk({290, 400, true, 0});
    for (auto _ : state) {
        switch (part) {
            case StartUpPart::directTransform: transformFexpToGstart(); break;
            case StartUpPart::FofG: computeFcalc(); break;
            case StartUpPart::trialTables: tabulateTrialTables(model.nLow + 1, model.nG - 1); break;
        }
    }
}

const bool registered = [] {
    for (const BenchGrid& grid : GRIDS)
        for (TrialMethod method : {TrialMethod::literal, TrialMethod::tabulated})
            benchmark::RegisterBenchmark(passBenchmarkName(method, grid.nQ, grid.nG).c_str(), runPasses, method, grid)
                ->Iterations(grid.passes)
                ->Unit(benchmark::kMicrosecond);
    for (StartUpPart part : {StartUpPart::directTransform, StartUpPart::FofG, StartUpPart::trialTables})
        benchmark::RegisterBenchmark(startUpBenchmarkName(part).c_str(), runStartUpPart, part)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
