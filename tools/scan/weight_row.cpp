#include "weight_row.h"

#include <cmath>

namespace scan {

MeanAndError meanAndError(const std::vector<double>& values) {
    double n = static_cast<double>(values.size());
    double sum = 0;
    for (double v : values) sum += v;
    double mean = sum / n;
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    return {mean, n > 1 ? std::sqrt(squares / (n - 1) / n) : 0};
}

void scoreRow(WeightRow& row) {
    row.scored = row.runs[evenFold].scored && row.runs[oddFold].scored;
    if (!row.scored) return;
    const std::vector<double>& heldOutOdd = row.runs[evenFold].heldOutError;
    const std::vector<double>& heldOutEven = row.runs[oddFold].heldOutError;
    std::vector<double>& errors = row.pointErrors;
    errors.clear();
    for (std::size_t i = 0; i < heldOutEven.size() || i < heldOutOdd.size(); ++i) {
        if (i < heldOutEven.size()) errors.push_back(heldOutEven[i]);
        if (i < heldOutOdd.size()) errors.push_back(heldOutOdd[i]);
    }
    MeanAndError m = meanAndError(errors);
    row.score = m.mean;
    row.standardError = m.standardError;
}

}  // namespace scan
