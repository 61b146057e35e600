#pragma once
// Turns the rows of a structure-factor table into the (Q, F) points of a vexo input file.
#include <string>
#include <vector>

#include "data_warnings.h"
#include "number_table.h"

// What the value column holds: S(Q), F(Q) = Q[S(Q) - 1] or i(Q) = S(Q) - 1.
enum class Quantity { S, F, i };

struct PointSelection {
    int qColumn = 1;  // 1-based, as users count columns
    int valueColumn = 2;
    Quantity quantity = Quantity::S;
    double qmin = 0;  // kept: qmin <= Q <= qmax, and always Q > 0
    double qmax = 0;
    bool hasQmin = false;
    bool hasQmax = false;
    double scale = 1;  // on S(Q) - 1, so on F(Q), as each point is read
};

struct FQPoint {
    double Q;
    double F;
};

// vexo reads at most this many (Q, F) pairs.
constexpr int MAX_VEXO_POINTS = 15000;

// Takes the rows one at a time, as the file is read, and keeps no more than vexo can use: a file of millions
// of rows must not take memory by the row. Picks the two columns, drops points at or below Q = 0 and outside
// the range, converts to F(Q), scales it and checks that Q increases.
class FQPointSelector {
public:
    FQPointSelector(const PointSelection& selection, const std::string& fileName);
    // Throws ImportFailure naming the file and the line.
    void take(const tables::NumberRow& row);
    // The points, once every row is taken; checks that vexo can take their number. Notes on dropped points
    // and warnings on suspect data go to notes. Throws ImportFailure.
    std::vector<FQPoint> points(std::vector<std::string>& notes) const;

private:
    PointSelection selection_;
    std::string fileName_;
    std::vector<FQPoint> kept_;  // the first MAX_VEXO_POINTS + 1 at most: one more is already too many
    long long keptCount_ = 0;
    int lastKeptLine_ = 0;
    long long atOrBelowZero_ = 0;
    long long outsideRange_ = 0;
    RowIndexWatch rowIndex_;
    ZeroPaddingWatch zeroPadding_;
};
