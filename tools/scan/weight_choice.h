#pragma once
// The choice of weight from the scored rows: the one-standard-error rule on
// the paired differences to the lowest score, and where the grid must grow
// when the lowest score sits at one of its ends.
#include <vector>

#include "folds.h"
#include "weight_row.h"

namespace scan {

struct Choice {
    int lowest = -1;  // row with the lowest score, -1 when no row is scored
    int chosen = -1;
};

// Sets each scored row's difference to the lowest score and its standard
// error, point by point over the held-out points that all rows share. With
// the even-odd folds it chooses the most regularised weight whose difference
// is within one such standard error of 0: the smallest weight when the weight
// is that of the data (lambda), the largest when it is that of the smoothness
// (miu). The scores of the weights are made on the same points, so their
// differences vary far less than the scores themselves. The interleaved
// points are predicted well by nearly any weight, so there the caution
// guards against noise. With the top bands it chooses the lowest score: how
// far a weight carries the data past its Q range is what the choice is for.
Choice chooseWeight(std::vector<WeightRow>& rows, bool preferSmallest, Folding folding);

enum class GridEnd { none, low, high };
// Whether the row is the first or the last of the grid.
GridEnd gridEndOf(const std::vector<WeightRow>& rows, int row);
const char* gridEndName(GridEnd end);

// The weight one step beyond the end of the grid where the lowest score lies,
// by the ratio of the two weights at that end. No extension (end none) when
// the lowest score lies inside the grid, the grid has fewer than two weights,
// or that end has been extended maxExtensions times already.
struct Extensions {
    int low = 0, high = 0;
};
struct GridExtension {
    GridEnd end = GridEnd::none;
    double weight = 0;
};
GridExtension extensionDue(const std::vector<WeightRow>& rows, const Choice& choice, const Extensions& done,
                           int maxExtensions);

}  // namespace scan
