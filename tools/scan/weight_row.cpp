/*
 * Turns the held-out errors of a row's runs into one score with its standard error. scoreRow
 * merges the folds' errors into data order, then meanAndError reduces them. A row without runs, or
 * with an unscored one, stays unscored.
 */
#include "weight_row.h"

#include <cmath>
#include <stdexcept>

namespace scan {

MeanAndError meanAndError(const std::vector<double>& values) {
    double n = static_cast<double>(values.size());
    double sum = 0;
    for (double v : values) sum += v;
    double mean = sum / n;
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    // Sample variance over n, under the root: 1 and 3 give sqrt(2 / 1 / 2) = 1. A single value
    // shows no spread and gets 0.
    return {mean, n > 1 ? std::sqrt(squares / (n - 1) / n) : 0};
}

void scoreRow(WeightRow& row, std::size_t dataCount, Folding folding) {
    row.scored = !row.runs.empty();
    for (const RunScore& run : row.runs) row.scored = row.scored && run.scored;
    if (!row.scored) return;
    std::vector<std::vector<std::size_t>> heldOut;
    for (int fold = 0; fold < static_cast<int>(row.runs.size()); ++fold) {
        heldOut.push_back(heldOutIndices(dataCount, folding, fold));
        if (heldOut.back().size() != row.runs[fold].heldOutError.size())
            throw std::logic_error("a run scored on other points than its fold holds out");
    }
    std::vector<double>& errors = row.pointErrors;
    errors.clear();
    std::vector<std::size_t> next(row.runs.size(), 0);
    // The merge needs each fold's indices ascending: with folds holding {1, 3} and {0, 2}, the
    // errors come from folds 1, 0, 1, 0.
    for (std::size_t i = 0; i < dataCount; ++i)
        for (std::size_t fold = 0; fold < row.runs.size(); ++fold)
            if (next[fold] < heldOut[fold].size() && heldOut[fold][next[fold]] == i)
                errors.push_back(row.runs[fold].heldOutError[next[fold]++]);
    MeanAndError m = meanAndError(errors);
    row.score = m.mean;
    row.standardError = m.standardError;
}

}  // namespace scan
