// The bundled example as a batch job (standard input empty, standard output
// a log on /dev/null), one whole invocation per iteration, with each trial
// method; all must write the same files.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "bench_summary.h"
#include "run/in_process_run.h"

namespace vexo {

namespace {

void runExample(benchmark::State& state, TrialMethod method) {
    static std::map<std::string, std::string> firstFiles;
    const std::filesystem::path example = VEXO_EXAMPLE_DIR;
    for (auto _ : state) {
        ScratchDir dir;
        for (const char* name : {"model.ini", "model.iff"})
            std::filesystem::copy_file(example / name, dir.path() / name);
        const auto start = std::chrono::steady_clock::now();
        const int status = runInProcess(dir.path(), "model.ini", {method, DEFAULT_TRIAL_SINE_BUDGET, ""}).status;
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (status != 1)
            stopBenchmark(exampleBenchmarkName(method) + " ended with status " + std::to_string(status) + ", not 1");
        auto files = filesIn(dir.path());
        if (firstFiles.empty())
            firstFiles = std::move(files);
        else if (files != firstFiles)
            stopBenchmark(exampleBenchmarkName(method) + " wrote other files than the run before it");
    }
}

const bool registered = [] {
    for (TrialMethod method : BENCH_METHODS)
        benchmark::RegisterBenchmark(exampleBenchmarkName(method).c_str(), runExample, method)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

}  // namespace vexo
