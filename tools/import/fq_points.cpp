#include "fq_points.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "import_failure.h"

namespace {

double toF(Quantity quantity, double Q, double value) {
    switch (quantity) {
        case Quantity::S: return Q * (value - 1.0);
        case Quantity::i: return Q * value;
        case Quantity::F: break;
    }
    return value;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string points(int count) { return std::to_string(count) + (count == 1 ? " point" : " points"); }

std::string rangeText(const PointSelection& selection) {
    return (selection.hasQmin ? number(selection.qmin) : "") + ".." + (selection.hasQmax ? number(selection.qmax) : "");
}

}  // namespace

std::vector<FQPoint> selectFQPoints(const std::vector<tables::NumberRow>& rows, const PointSelection& selection,
                                    const std::string& fileName, std::vector<std::string>& notes) {
    std::vector<FQPoint> kept;
    int atOrBelowZero = 0;
    int outsideRange = 0;
    int previousLine = 0;
    for (const tables::NumberRow& row : rows) {
        std::string where = fileName + ":" + std::to_string(row.line) + ": ";
        int columns = static_cast<int>(row.values.size());
        int needed = std::max(selection.qColumn, selection.valueColumn);
        if (columns < needed) {
            throw ImportFailure(where + "only " + std::to_string(columns) + (columns == 1 ? " column" : " columns") +
                                ", but column " + std::to_string(needed) + " is to be read");
        }
        double Q = row.values[selection.qColumn - 1];
        if (Q <= 0) {
            ++atOrBelowZero;
            continue;
        }
        if ((selection.hasQmin && Q < selection.qmin) || (selection.hasQmax && Q > selection.qmax)) {
            ++outsideRange;
            continue;
        }
        if (!kept.empty() && !(Q > kept.back().Q)) {
            throw ImportFailure(where + "Q = " + number(Q) + " is not above Q = " + number(kept.back().Q) +
                                " of line " + std::to_string(previousLine) + " (Q must increase)");
        }
        double F = toF(selection.quantity, Q, row.values[selection.valueColumn - 1]);
        if (!std::isfinite(F)) throw ImportFailure(where + "F(Q) is too large for a double");
        kept.push_back({Q, F});
        previousLine = row.line;
    }
    if (atOrBelowZero > 0) notes.push_back("dropped " + points(atOrBelowZero) + " at Q <= 0");
    if (outsideRange > 0) notes.push_back("dropped " + points(outsideRange) + " outside Q " + rangeText(selection));
    int count = static_cast<int>(kept.size());
    if (count < 2) {
        throw ImportFailure(fileName + ": " + points(count) + " left with Q > 0" +
                            (selection.hasQmin || selection.hasQmax ? " in Q " + rangeText(selection) : "") +
                            "; vexo needs at least 2");
    }
    if (count > MAX_VEXO_POINTS) {
        throw ImportFailure(fileName + ": " + points(count) + "; vexo reads at most " +
                            std::to_string(MAX_VEXO_POINTS) + " (narrow the range with --qmin/--qmax)");
    }
    return kept;
}
