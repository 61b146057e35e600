#include "data_warnings.h"

#include <cstdio>

namespace {

// Fewer rows than this count up by one by chance often enough, in small hand-made tables.
constexpr long long ROWS_BEFORE_INDEX_WARNING = 10;

std::string number(double value, const char* format = "%g") {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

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
    double last = first_ + static_cast<double>(rows_ - 1);
    return "warning: column " + std::to_string(qColumn) + ", read as Q, counts " + number(first_) + ", " +
           number(first_ + 1) + ", " + number(first_ + 2) + ", ... " + number(last) +
           " row by row, as a column of row numbers does; if Q is another column, name it with --columns";
}

void ZeroPaddingWatch::see(double Q, double value) {
    if (value != 0) {
        zerosAtEnd_ = 0;
        lastNonzeroQ_ = Q;
        return;
    }
    if (zerosAtEnd_ == 0) firstZeroQ_ = Q;
    lastZeroQ_ = Q;
    ++zerosAtEnd_;
}

std::optional<std::string> ZeroPaddingWatch::warning() const {
    if (zerosAtEnd_ == 0) return std::nullopt;
    if (!lastNonzeroQ_) return std::string("warning: every value is 0 exactly");
    std::string which = zerosAtEnd_ == 1
                            ? "the last point, at Q = " + number(firstZeroQ_) + ", holds"
                            : "the last " + std::to_string(zerosAtEnd_) + " points, Q = " + number(firstZeroQ_) +
                                  " to " + number(lastZeroQ_) + ", hold";
    return "warning: " + which + " the value 0 exactly, as zeros that pad a table do; if they are not data, " +
           "leave them out with --qmax " + number(*lastNonzeroQ_, "%.10g");
}
