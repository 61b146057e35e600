/*
 * Runs the plan's jobs through the runner, turns their directories into one scored row per weight,
 * and widens the grid while its extension rule asks for it. Results travel through the run
 * directories: runRows leaves them there and scoreAll reads them back, so scoring needs no runner.
 * The first grid's directories must be prepared beforehand, as only added weights are prepared
 * here.
 */
#include "scan_runs.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace scan {

std::vector<WeightRow> scoreAll(const ScanPlan& plan) {
    RunGrid grid = runGrid(plan);
    std::vector<WeightRow> rows;
    // Rows follow weightTexts and each gets one slot per fold up front, because Run::row and
    // Run::fold index straight into them below.
    for (const std::string& text : plan.weightTexts)
        rows.push_back({text, std::strtod(text.c_str(), nullptr),
                        std::vector<RunScore>(static_cast<std::size_t>(foldCount(plan.folding)))});
    for (const Run& run : plannedRuns(plan)) {
        RunScore& score = rows[run.row].runs[static_cast<std::size_t>(run.fold)];
        score = scoreRun(run.dir, grid, foldHeldOut(plan, run.fold), foldTrainingCount(plan, run.fold));
        noteLengths(score, run.dir, stepsPerLength(plan), plan.settling.tolerance);
    }
    for (WeightRow& row : rows) scoreRow(row, measuredCount(plan), plan.folding);
    return rows;
}

Choice choiceFor(const ScanPlan& plan, std::vector<WeightRow>& rows) {
    return chooseWeight(rows, plan.weight == iniLambda, plan.folding);
}

std::vector<std::string> missingWeights(const std::vector<WeightRow>& rows) {
    std::vector<std::string> missing;
    // The break lists a weight once, however many of its folds lack a result. A run that was not
    // scored for some other reason, and not stopped, is left out.
    for (const WeightRow& row : rows)
        for (const RunScore& run : row.runs)
            if (run.reason == notRunReason || run.stopped) {
                missing.push_back(row.weightText);
                break;
            }
    return missing;
}

namespace {

// Runs the runs of the given rows; each finished length is scored on its
// held-out points and the run continued while it has not settled.
bool runRows(const ScanPlan& plan, const std::vector<std::size_t>& rowsToRun, const RunnerOptions& runner) {
    // The runner hands back only a directory, so this map leads from it to the fold.
    std::map<std::filesystem::path, Run> runs;
    std::vector<std::filesystem::path> dirs;
    for (const Run& run : plannedRuns(plan))
        for (std::size_t row : rowsToRun)
            if (run.row == row) {
                runs.emplace(run.dir, run);
                dirs.push_back(run.dir);
            }
    RunGrid grid = runGrid(plan);
    RunnerOptions continuing = runner;
    continuing.again = [&](const std::filesystem::path& dir) {
        int fold = runs.at(dir).fold;
        RunScore score = scoreRun(dir, grid, foldHeldOut(plan, fold), foldTrainingCount(plan, fold));
        // Without a score there is no mean to append, so the run is not continued.
        if (!score.scored) return false;
        return wantsAnotherLength(appendLengthScore(dir, meanAndError(score.heldOutError).mean), plan.settling);
    };
    return runAll(dirs, continuing);
}

}  // namespace

bool runExtendingGrid(ScanPlan& plan, const RunnerOptions& runner, int maxExtensions) {
    std::vector<std::size_t> all;
    for (std::size_t row = 0; row < plan.weightTexts.size(); ++row) all.push_back(row);
    if (!runRows(plan, all, runner)) return false;
    for (Extensions done;;) {
        std::vector<WeightRow> rows = scoreAll(plan);
        GridExtension extension = extensionDue(rows, choiceFor(plan, rows), done, maxExtensions);
        if (extension.end == GridEnd::none) return true;
        std::string text = weightText(extension.weight);
        // A weight that the runs would read as one already in the grid adds nothing to run, so the
        // extending ends here as a success.
        if (!addWeight(plan, text, runner.vexo)) return true;
        int& count = extension.end == GridEnd::low ? done.low : done.high;
        ++count;
        std::printf("lowest score at the %s end of the grid: adding %s %s (extension %d of at most %d there)\n",
                    gridEndName(extension.end), weightKey(plan.weight), text.c_str(), count, maxExtensions);
        std::fflush(stdout);
        // An added weight is the new first or last row: five weights become six, and the new one
        // is row 0 or row 5. Only that row is run, but the next pass scores all rows again, since
        // a low one shifts the indices.
        std::size_t row = extension.end == GridEnd::low ? 0 : plan.weightTexts.size() - 1;
        if (!runRows(plan, {row}, runner)) return false;
    }
}

}  // namespace scan
