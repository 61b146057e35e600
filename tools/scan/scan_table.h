#pragma once
// The scan's result: one row per weight with its cross-validation score, the
// choice of weight by the one-standard-error rule, and the table as text.
#include <string>
#include <vector>

#include "run_score.h"

namespace scan {

struct WeightRow {
    std::string weightText;  // as written into the runs' INI files
    double weight;
    RunScore runs[2];     // indexed by Fold
    bool scored = false;  // both folds scored
    double score = 0;     // mean held-out error over the points of both folds
    double standardError = 0;
};

// Pools the held-out errors of both folds in the Q order of the data (the even
// fold holds out the odd points) and sets score and standard error.
void scoreRow(WeightRow& row);

struct Choice {
    int lowest = -1;  // row with the lowest score, -1 when no row is scored
    int chosen = -1;
};

// The lowest score, and the most regularised weight whose score is within one
// standard error of it: the smallest weight when the weight is that of the
// data (lambda), the largest when it is that of the smoothness (miu).
Choice chooseWeight(const std::vector<WeightRow>& rows, bool preferSmallest);

// The table, one row per weight in grid order. withTimes adds the run times,
// the one column that changes from scan to scan of the same inputs.
std::string formatTable(const std::vector<WeightRow>& rows, const std::string& weightKey, const Choice& choice,
                        bool withTimes);

}  // namespace scan
