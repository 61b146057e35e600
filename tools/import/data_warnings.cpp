/*
 * Two watches look at imported data one row at a time and say afterwards whether it looks suspect.
 * One follows Q to see if it counts up by exactly one from 0 or 1, the other measures the run of
 * exact zeros still open at the end. Each keeps a few numbers instead of the rows, so a long file
 * costs no memory. The selector in fq_points.cpp feeds both and collects their warnings once the
 * last row is in.
 */
#include "data_warnings.h"

#include <cstdio>

#include "files/number_format.h"

namespace {

// Fewer rows than this count up by one by chance often enough, in small hand-made tables.
constexpr long long ROWS_BEFORE_INDEX_WARNING = 10;

// All the digits the user may need: a --qmax rounded below the point would drop it too.
std::string qmaxText(double Q) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", Q);
    return text;
}

}  // namespace

// The row count doubles as the expected offset: with a first Q of 1, the fourth row arrives with
// rows_ at 3 and must be 4 exactly. Once a row breaks the count, countsUp_ stays false and later
// rows are only counted.
void RowIndexWatch::see(double Q) {
    if (rows_ == 0) {
        first_ = Q;
        countsUp_ = Q == 0 || Q == 1;
    } else if (countsUp_) {
        countsUp_ = Q == first_ + static_cast<double>(rows_);
    }
    ++rows_;
}

std::optional<std::string> RowIndexWatch::warning(int qColumn) const {
    if (!countsUp_ || rows_ < ROWS_BEFORE_INDEX_WARNING) return std::nullopt;
    // The last Q follows from the count and need not be stored: 12 rows from 1 end at 12.
    double last = first_ + static_cast<double>(rows_ - 1);
    return "warning: column " + std::to_string(qColumn) + ", read as Q, counts " + vexo::generalText(first_) + ", " +
           vexo::generalText(first_ + 1) + ", " + vexo::generalText(first_ + 2) + ", ... " + vexo::generalText(last) +
           " row by row, as a column of row numbers does; if Q is another column, name it with --columns";
}

void ZeroPaddingWatch::see(double Q, double value) {
    if (value != 0) {
        // A nonzero value closes the run, so zeros in the middle of the data never lead to a
        // warning.
        zerosAtEnd_ = 0;
        lastNonzeroQ_ = Q;
        return;
    }
    // Only the first zero of a run sets its start; the next ones move its end.
    if (zerosAtEnd_ == 0) firstZeroQ_ = Q;
    lastZeroQ_ = Q;
    ++zerosAtEnd_;
}

std::optional<std::string> ZeroPaddingWatch::warning() const {
    if (zerosAtEnd_ == 0) return std::nullopt;
    // No nonzero point means there is no Q to offer for --qmax.
    if (!lastNonzeroQ_) return std::string("warning: every value is 0 exactly");
    std::string which = zerosAtEnd_ == 1 ? "the last point, at Q = " + vexo::generalText(firstZeroQ_) + ", holds"
                                         : "the last " + std::to_string(zerosAtEnd_) +
                                               " points, Q = " + vexo::generalText(firstZeroQ_) + " to " +
                                               vexo::generalText(lastZeroQ_) + ", hold";
    return "warning: " + which + " the value 0 exactly, as zeros that pad a table do; if they are not data, " +
           "leave them out with --qmax " + qmaxText(*lastNonzeroQ_);
}
