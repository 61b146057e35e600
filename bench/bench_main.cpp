// Runs the benchmarks and ends with the figures that matter side by side:
// the tabulated trial's rate over the literal one's on each grid, the two
// whole runs of the bundled example, and the start-up's share of a run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_summary.h"

void stopBenchmark(const std::string& reason) {
    std::fprintf(stderr, "vexo_bench: %s: the figures would mean nothing\n", reason.c_str());
    std::abort();
}

namespace {

// Per benchmark: passes per second, or seconds per iteration; the median over
// repetitions.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto rate = run.counters.find("items_per_second");
            perSecond_[run.run_name.function_name].push_back(rate == run.counters.end() ? 0 : double(rate->second));
            seconds_[run.run_name.function_name].push_back(run.real_accumulated_time / double(run.iterations));
        }
    }

    double rate(const std::string& name) const { return median(perSecond_, name); }
    double seconds(const std::string& name) const { return median(seconds_, name); }

private:
    using Figures = std::map<std::string, std::vector<double>>;
    static double median(const Figures& figures, const std::string& name) {
        const auto found = figures.find(name);
        if (found == figures.end()) return 0;
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    Figures perSecond_;
    Figures seconds_;
};

void printSummary(const SummaryReporter& reporter) {
    std::printf("\n");
    for (const auto& [nQ, nG] : {std::pair{300, 400}, std::pair{1000, 400}, std::pair{3000, 1000}}) {
        const double literal = reporter.rate(passBenchmarkName(TrialMethod::literal, nQ, nG));
        const double tabulated = reporter.rate(passBenchmarkName(TrialMethod::tabulated, nQ, nG));
        if (literal > 0 && tabulated > 0)
            std::printf("Passes per second at nQ x nG = %4d x %4d: tabulated %8.0f / literal %7.0f = %5.2f\n", nQ,
                        nG, tabulated, literal, tabulated / literal);
    }
    const double literalRun = reporter.seconds(exampleBenchmarkName(TrialMethod::literal));
    const double tabulatedRun = reporter.seconds(exampleBenchmarkName(TrialMethod::tabulated));
    if (literalRun > 0 && tabulatedRun > 0)
        std::printf("Bundled example, whole batch run: literal %.3f s / tabulated %.3f s = %.2f\n", literalRun,
                    tabulatedRun, literalRun / tabulatedRun);
    // A run makes the direct transform and F(Q) of the start state, then the
    // tables, and at its end F(Q) of the result.
    const double direct = reporter.seconds(startUpBenchmarkName(StartUpPart::directTransform));
    const double FofG = reporter.seconds(startUpBenchmarkName(StartUpPart::FofG));
    const double tables = reporter.seconds(startUpBenchmarkName(StartUpPart::trialTables));
    if (direct > 0 && FofG > 0 && tables > 0 && tabulatedRun > 0) {
        const double startUp = direct + FofG + tables;
        std::printf("Start-up (direct transform %.2f ms, F(Q) %.2f ms, tables %.2f ms): %.2f %% of the tabulated run;\n",
                    1e3 * direct, 1e3 * FofG, 1e3 * tables, 100 * startUp / tabulatedRun);
        std::printf("  with F(Q) of the result at the end: %.2f %%\n", 100 * (startUp + FofG) / tabulatedRun);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The machine's speed drifts: repetitions in random order, medians
    // compared. Flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleaving});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printSummary(reporter);
    return 0;
}
