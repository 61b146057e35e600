/*
 * Rows of a table become scaled F(Q) points here, one row at a time. Each row passes the column
 * check, the row-number watch, the two Q filters, the check that Q increases and the conversion,
 * in that order; a filtered row is counted and a bad one throws. When the rows are through,
 * points() turns the counts into notes and hands out the points if their number suits vexo.
 */
#include "fq_points.h"

#include <algorithm>
#include <cmath>

#include "files/number_format.h"
#include "import_failure.h"

namespace {

// With Q = 2, a value of 1.5 gives F = 1 when read as S(Q), 3 as i(Q), and stays 1.5 as F(Q).
double toF(Quantity quantity, double Q, double value) {
    switch (quantity) {
        case Quantity::S: return Q * (value - 1.0);
        case Quantity::i: return Q * value;
        case Quantity::F: break;
    }
    return value;
}

std::string pointCount(long long count) { return std::to_string(count) + (count == 1 ? " point" : " points"); }

// A limit that was not given is left blank, so --qmin 0.5 alone reads "0.5..".
std::string rangeText(const PointSelection& selection) {
    return (selection.hasQmin ? vexo::generalText(selection.qmin) : "") + ".." +
           (selection.hasQmax ? vexo::generalText(selection.qmax) : "");
}

}  // namespace

FQPointSelector::FQPointSelector(const PointSelection& selection, const std::string& fileName)
    : selection_(selection), fileName_(fileName) {}

void FQPointSelector::take(const tables::NumberRow& row) {
    std::string where = fileName_ + ":" + std::to_string(row.line) + ": ";
    int columns = static_cast<int>(row.values.size());
    // The row must reach the farther of the two columns, which come in either order; columns past
    // it are ignored.
    int needed = std::max(selection_.qColumn, selection_.valueColumn);
    if (columns < needed) {
        throw ImportFailure(where + "only " + std::to_string(columns) + (columns == 1 ? " column" : " columns") +
                            ", but column " + std::to_string(needed) + " is to be read");
    }
    double Q = row.values[selection_.qColumn - 1];
    // Ahead of the filters, since a column of row numbers may start at 0, a row that the next test
    // drops.
    rowIndex_.see(Q);
    if (Q <= 0) {
        ++atOrBelowZero_;
        return;
    }
    if ((selection_.hasQmin && Q < selection_.qmin) || (selection_.hasQmax && Q > selection_.qmax)) {
        ++outsideRange_;
        return;
    }
    // Equal Q is refused as well as falling Q, because later steps divide by the differences.
    // Dropped rows take no part in the comparison.
    if (keptCount_ > 0 && !(Q > kept_.back().Q)) {
        throw ImportFailure(where + "Q = " + vexo::generalText(Q) +
                            " is not above Q = " + vexo::generalText(kept_.back().Q) + " of line " +
                            std::to_string(lastKeptLine_) + " (Q must increase)");
    }
    double value = row.values[selection_.valueColumn - 1];
    // Scaled here, so that the resampling, the low-Q level, Rdown and the density check all see the scaled data.
    double F = selection_.scale * toF(selection_.quantity, Q, value);
    if (!std::isfinite(F)) throw ImportFailure(where + "F(Q) is too large for a double");
    // The watch gets the value as read: a padding 0 read as S(Q) has F = -Q times the scale, which
    // is not 0.
    zeroPadding_.see(Q, value);
    // Past the limit only the last point is needed, for the check that Q increases.
    if (keptCount_ <= MAX_VEXO_POINTS) {
        kept_.push_back({Q, F});
    } else {
        // Here kept_ already holds 15001 points, and its last entry is overwritten while
        // keptCount_ goes on counting for the message.
        kept_.back() = {Q, F};
    }
    ++keptCount_;
    lastKeptLine_ = row.line;
}

std::vector<FQPoint> FQPointSelector::points(std::vector<std::string>& notes) const {
    // Notes go out before the checks that throw, so the caller can still print why few points were
    // left.
    if (atOrBelowZero_ > 0) notes.push_back("dropped " + pointCount(atOrBelowZero_) + " at Q <= 0");
    if (outsideRange_ > 0)
        notes.push_back("dropped " + pointCount(outsideRange_) + " outside Q " + rangeText(selection_));
    if (std::optional<std::string> warning = rowIndex_.warning(selection_.qColumn)) notes.push_back(*warning);
    if (std::optional<std::string> warning = zeroPadding_.warning()) notes.push_back(*warning);
    if (keptCount_ < 2) {
        throw ImportFailure(fileName_ + ": " + pointCount(keptCount_) + " left with Q > 0" +
                            (selection_.hasQmin || selection_.hasQmax ? " in Q " + rangeText(selection_) : "") +
                            "; vexo needs at least 2");
    }
    if (keptCount_ > MAX_VEXO_POINTS) {
        throw ImportFailure(fileName_ + ": " + pointCount(keptCount_) + "; vexo reads at most " +
                            std::to_string(MAX_VEXO_POINTS) + " (narrow the range with --qmin/--qmax)");
    }
    // Past both checks keptCount_ is at most 15000, so kept_ holds each kept point and no
    // overwritten one.
    return kept_;
}
