// Runs the benchmarks and ends with the figures that matter side by side:
// each method's rate and its ratio to the literal one's on each walk, the
// whole runs of the bundled example, and the start-up's share of a run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_summary.h"

using namespace vexo;

void vexo::stopBenchmark(const std::string& reason) {
    std::fprintf(stderr, "vexo_bench: %s: the figures would mean nothing\n", reason.c_str());
    std::abort();
}

namespace {

// Per benchmark: passes per second, or seconds per iteration; the median over
// repetitions, and the fastest repetition: the machine's speed moves between
// states for seconds at a time, and only slows a run down, so the fastest
// runs of two methods are the ones most likely taken in the same state.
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

    double rate(const std::string& name) const { return spreadOf(perSecond_, name).median; }
    double seconds(const std::string& name) const { return spreadOf(seconds_, name).median; }
    double fastestRate(const std::string& name) const { return spreadOf(perSecond_, name).largest; }
    double fastestSeconds(const std::string& name) const { return spreadOf(seconds_, name).least; }

private:
    using Figures = std::map<std::string, std::vector<double>>;
    // Zeros where the benchmark did not run.
    struct Spread {
        double least = 0;
        double median = 0;
        double largest = 0;
    };
    static Spread spreadOf(const Figures& figures, const std::string& name) {
        const auto found = figures.find(name);
        if (found == figures.end()) return {};
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        return {values.front(), values[values.size() / 2], values.back()};
    }
    Figures perSecond_;
    Figures seconds_;
};

// Each figure with its ratio to the literal method's, all from this run.
void printSummary(const SummaryReporter& reporter) {
    std::printf(
        "\nPasses per second (medians), and the ratio to the literal trial's: of the medians (of the fastest "
        "runs):\n");
    for (const BenchWalk& walk : BENCH_WALKS) {
        const std::string literalName = passBenchmarkName(TrialMethod::literal, walk);
        const double literal = reporter.rate(literalName);
        if (literal <= 0) continue;
        std::printf("  %-20s literal %8.0f", walk.name, literal);
        for (TrialMethod method : {TrialMethod::oneLane, TrialMethod::lanes, TrialMethod::bounded}) {
            const std::string name = passBenchmarkName(method, walk);
            const double rate = reporter.rate(name);
            if (rate > 0)
                std::printf("  %s %8.0f = %5.2f (%5.2f)", methodName(method), rate, rate / literal,
                            reporter.fastestRate(name) / reporter.fastestRate(literalName));
        }
        std::printf("\n");
    }
    const double literalRun = reporter.seconds(exampleBenchmarkName(TrialMethod::literal));
    if (literalRun > 0) {
        std::printf("Bundled example, whole batch run: literal %.3f s", literalRun);
        for (TrialMethod method : {TrialMethod::oneLane, TrialMethod::lanes, TrialMethod::bounded}) {
            const double run = reporter.seconds(exampleBenchmarkName(method));
            if (run > 0) std::printf("  %s %.3f s = %.2f", methodName(method), run, literalRun / run);
        }
        std::printf("\n");
    }
    for (bool continued : {false, true}) {
        const std::string literalName = wholeRunBenchmarkName(TrialMethod::literal, continued);
        const std::string boundedName = wholeRunBenchmarkName(TrialMethod::bounded, continued);
        const double literalWhole = reporter.seconds(literalName);
        const double boundedWhole = reporter.seconds(boundedName);
        if (literalWhole > 0 && boundedWhole > 0)
            std::printf("Whole batch run %s%s: literal %.3f s  bounded %.3f s = %.2f (fastest runs %.2f)\n",
                        BENCH_RUN.name, continued ? ", continued" : "", literalWhole, boundedWhole,
                        literalWhole / boundedWhole,
                        reporter.fastestSeconds(literalName) / reporter.fastestSeconds(boundedName));
    }
    // A run makes the direct transform and F(Q) of the start state, then the
    // tables and their bounds, and at its end F(Q) of the result from the
    // start's sines.
    const double direct = reporter.seconds(startUpBenchmarkName(StartUpPart::directTransform));
    const double FofG = reporter.seconds(startUpBenchmarkName(StartUpPart::FofG));
    const double tables = reporter.seconds(startUpBenchmarkName(StartUpPart::trialTables));
    const double bounds = reporter.seconds(startUpBenchmarkName(StartUpPart::trialBounds));
    const double FofGKept = reporter.seconds(startUpBenchmarkName(StartUpPart::FofGFromKeptSines));
    const double defaultRun = reporter.seconds(exampleBenchmarkName(TrialMethod::bounded));
    if (direct > 0 && FofG > 0 && tables > 0 && bounds > 0 && FofGKept > 0 && defaultRun > 0) {
        const double startUp = direct + FofG + tables + bounds;
        std::printf(
            "Start-up (direct transform %.2f ms, F(Q) %.2f ms, tables %.2f ms, bounds %.2f ms): %.2f %% of the "
            "run;\n",
            1e3 * direct, 1e3 * FofG, 1e3 * tables, 1e3 * bounds, 100 * startUp / defaultRun);
        std::printf("  with F(Q) of the result at the end (%.2f ms): %.2f %%\n", 1e3 * FofGKept,
                    100 * (startUp + FofGKept) / defaultRun);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The machine's speed drifts: repetitions in random order, medians and
    // fastest runs compared. Flags given on the command line come later and win.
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
