#pragma once
// The names that the benchmarks register under, and what the summary after
// the run reads from them.

#include <string>

#include "run/trial_move.h"

inline const char* methodName(TrialMethod method) {
    return method == TrialMethod::literal ? "literal" : "tabulated";
}

// "pass/<method>/<nQ>x<nG>": passes per second as items_per_second.
inline std::string passBenchmarkName(TrialMethod method, int nQ, int nG) {
    return std::string("pass/") + methodName(method) + "/" + std::to_string(nQ) + "x" + std::to_string(nG);
}

// "example/<method>": one whole batch run of the bundled example per iteration.
inline std::string exampleBenchmarkName(TrialMethod method) { return std::string("example/") + methodName(method); }

// The full transforms of a run and the trial tables, on the example's grid.
enum class StartUpPart { directTransform, FofG, trialTables };

inline std::string startUpBenchmarkName(StartUpPart part) {
    const char* names[] = {"transformFexpToGstart", "computeFcalc", "tabulateTrialTables"};
    return std::string("start-up/") + names[static_cast<int>(part)] + "/290x400";
}

// For runs that do not agree to the bit, or do not run to their end: the
// benchmark stops at once.
[[noreturn]] void stopBenchmark(const std::string& reason);
