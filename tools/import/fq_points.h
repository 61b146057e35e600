#pragma once
// Turns the rows of a structure-factor table into the (Q, F) points of a vexo input file.
#include <string>
#include <vector>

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
};

struct FQPoint {
    double Q;
    double F;
};

// vexo reads at most this many (Q, F) pairs.
constexpr int MAX_VEXO_POINTS = 15000;

// Picks the two columns, drops points at or below Q = 0 and outside the range, converts to F(Q) and checks
// that Q increases and that vexo can take the number of points. Notes on dropped points go to notes;
// anything vexo could not use throws ImportFailure naming fileName and the line.
std::vector<FQPoint> selectFQPoints(const std::vector<tables::NumberRow>& rows, const PointSelection& selection,
                                    const std::string& fileName, std::vector<std::string>& notes);
