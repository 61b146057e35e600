/*
 * Picks a weight in two passes: the first finds the lowest score, the second compares each scored
 * row with it point by point and, outside topBands, keeps the most regularised row within one
 * standard error. Rows must already hold their scores and point errors, and stand in grid order.
 * extensionDue then looks at the lowest row, not the chosen one, to decide whether the grid needs
 * another weight.
 */
#include "weight_choice.h"

#include <stdexcept>

namespace scan {

namespace {

MeanAndError pairedDifference(const std::vector<double>& errors, const std::vector<double>& lowest) {
    if (errors.size() != lowest.size()) throw std::logic_error("rows scored on different numbers of held-out points");
    std::vector<double> differences;
    for (std::size_t k = 0; k < errors.size(); ++k) differences.push_back(errors[k] - lowest[k]);
    return meanAndError(differences);
}

}  // namespace

Choice chooseWeight(std::vector<WeightRow>& rows, bool preferSmallest, Folding folding) {
    Choice choice;
    // The strict comparison keeps the earlier row on a tie.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[i].scored && (choice.lowest < 0 || rows[i].score < rows[choice.lowest].score)) choice.lowest = i;
    if (choice.lowest < 0) return choice;
    const std::vector<double> lowest = rows[choice.lowest].pointErrors;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        WeightRow& row = rows[i];
        if (!row.scored) continue;
        MeanAndError d = pairedDifference(row.pointErrors, lowest);
        row.difference = d.mean;
        row.differenceError = d.standardError;
        // The lowest row differs from itself by 0 with error 0, so it passes and chosen ends up
        // set.
        if (folding == Folding::topBands || row.difference > row.differenceError) continue;
        if (choice.chosen < 0 ||
            (preferSmallest ? row.weight < rows[choice.chosen].weight : row.weight > rows[choice.chosen].weight))
            choice.chosen = i;
    }
    if (folding == Folding::topBands) choice.chosen = choice.lowest;
    return choice;
}

GridEnd gridEndOf(const std::vector<WeightRow>& rows, int row) {
    if (row < 0 || rows.size() < 2) return GridEnd::none;
    if (row == 0) return GridEnd::low;
    if (row + 1 == static_cast<int>(rows.size())) return GridEnd::high;
    return GridEnd::none;
}

const char* gridEndName(GridEnd end) {
    switch (end) {
        case GridEnd::low: return "low";
        case GridEnd::high: return "high";
        case GridEnd::none: break;
    }
    return "no";
}

GridExtension extensionDue(const std::vector<WeightRow>& rows, const Choice& choice, const Extensions& done,
                           int maxExtensions) {
    GridEnd end = gridEndOf(rows, choice.lowest);
    if (end == GridEnd::none || (end == GridEnd::low ? done.low : done.high) >= maxExtensions) return {};
    std::size_t n = rows.size();
    // Weights 1, 10, 100 give 1 * (1 / 10) = 0.1 at the low end and 100 * (100 / 10) = 1000 at the
    // high end.
    double weight = end == GridEnd::low ? rows[0].weight * (rows[0].weight / rows[1].weight)
                                        : rows[n - 1].weight * (rows[n - 1].weight / rows[n - 2].weight);
    return {end, weight};
}

}  // namespace scan
