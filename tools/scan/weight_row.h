#pragma once
// One weight of the scan: its runs, one per fold, and its cross-validation
// score.
#include <cstddef>
#include <string>
#include <vector>

#include "folds.h"
#include "run_score.h"

namespace scan {

struct WeightRow {
    std::string weightText;  // as written into the runs' INI files
    double weight;
    std::vector<RunScore> runs;  // one per fold
    bool scored = false;         // every fold scored
    double score = 0;            // mean held-out error over the points of every fold
    double standardError = 0;
    std::vector<double> pointErrors{};  // the held-out error of every data point, in Q order
    double difference = 0;              // score minus the lowest score, set by chooseWeight
    double differenceError = 0;         // the standard error of that difference
};

struct MeanAndError {
    double mean = 0;
    double standardError = 0;  // the standard deviation over the square root of the count
};
MeanAndError meanAndError(const std::vector<double>& values);

// Pools the held-out errors of every fold in the Q order of the data (the even
// fold holds out the odd points; a point that several folds hold out comes
// once for each, in fold order) and sets score and standard error.
void scoreRow(WeightRow& row, std::size_t dataCount, Folding folding);

}  // namespace scan
