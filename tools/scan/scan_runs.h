#pragma once
// The runs of a scan as a whole: each run continued until its held-out score
// settles, the grid extended while its lowest score lies at an end, and every
// run scored.
#include <string>
#include <vector>

#include "runner.h"
#include "scan_plan.h"
#include "weight_choice.h"
#include "weight_row.h"

namespace scan {

// One row per weight of the plan, in grid order, with both runs scored.
std::vector<WeightRow> scoreAll(const ScanPlan& plan);

// The choice among the rows for the plan's weight (the smallest lambda or the
// largest miu).
Choice choiceFor(const ScanPlan& plan, std::vector<WeightRow>& rows);

// The weights of which a run has no result yet: not run, not over, or
// stopped by a signal before its end.
std::vector<std::string> missingWeights(const std::vector<WeightRow>& rows);

// Runs every run of the plan, each continued until it settles (see Settling);
// then, while the lowest score lies at an end of the grid, adds the weight
// beyond that end and runs it, at most maxExtensions times at each end.
// Returns false when the user stopped the scan.
bool runExtendingGrid(ScanPlan& plan, const RunnerOptions& runner, int maxExtensions);

}  // namespace scan
