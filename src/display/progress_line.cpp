#include "display/progress_line.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>

#include "console/console.h"
#include "display/fixed_decimal.h"
#include "display/status_screen.h"
#include "prob/probability.h"

namespace vexo {

namespace {

// A fixed conversion of the largest double: the sign, its 309 integer digits,
// the point and the decimals.
constexpr int longestFixed(int decimals) {
    return 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + decimals;
}

// The line with every field at its longest (the integer
// "-9223372036854775808", the 12-wide probability, a separating blank after
// each of the eight fields, the blank, CR and terminator), so that no value
// is ever cut while it is formed.
constexpr int LONGEST_PROGRESS_LINE = 20 + longestFixed(0) + longestFixed(4) + longestFixed(2) + 12 + longestFixed(4) +
                                      longestFixed(2) + longestFixed(1) + 8 + 2 + 1;

// The fields the screen shows on one row, with the blank after them: a
// character in column 80 moves the text position to the next row, and a
// longer line would wrap and, on the last row, scroll the screen.
constexpr int SHOWN_COLUMNS = 78;

// The fields of "%-8i%-10.0f%-11.4f%-11.2f%-12.1e%-10.4f%-9.2f%-6.1f \r",
// formed with std::to_chars and writeFixed: the same text as the C library's
// conversions, at a fraction of their cost after every accepted step (a
// batch run formats a line for each of its accepted steps).
class LineBuilder {
public:
    void integer(int64_t value, int width) { pad(std::to_chars(end_, limit_, value).ptr, width); }
    void fixed(double value, int decimals, int width) { pad(writeFixed(end_, limit_, value, decimals), width); }
    // One decimal and an exponent of three digits with its sign (2.5e-007),
    // whatever the C library writes.
    void exponent(double value, int width) {
        char* start = end_;
        char* stop = std::to_chars(end_, limit_, value, std::chars_format::scientific, 1).ptr;
        char* mark = static_cast<char*>(std::memchr(start, 'e', size_t(stop - start)));
        if (mark != nullptr) {
            char* digits = mark + 2;  // past the sign
            const std::ptrdiff_t missing = 3 - (stop - digits);
            if (missing > 0) {
                std::memmove(digits + missing, digits, size_t(stop - digits));
                std::memset(digits, '0', size_t(missing));
                stop += missing;
            }
        }
        pad(stop, width);
    }
    // Ends the fields: a line too long for a row is cut to it, then the text.
    void endWith(const char* value) {
        if (end_ - line_ > SHOWN_COLUMNS) end_ = line_ + SHOWN_COLUMNS;
        const size_t length = std::strlen(value);
        std::memcpy(end_, value, length + 1);
        end_ += length;
    }
    const char* line() const { return line_; }

private:
    // Left-justified in its field; a value that fills it or more pushes the
    // next field on, one blank after it, so that columns stay apart.
    void pad(char* stop, int width) {
        char* fieldEnd = start_ + width;
        if (stop >= fieldEnd) fieldEnd = stop + 1;
        while (stop < fieldEnd) *stop++ = ' ';
        end_ = stop;
        *end_ = '\0';
        start_ = end_;
    }
    char line_[LONGEST_PROGRESS_LINE] = {};
    char* start_ = line_;
    char* end_ = line_;
    char* const limit_ = line_ + LONGEST_PROGRESS_LINE - 1;
};

// The eight values of a line, in its order.
struct ProgressValues {
    int64_t nTrials;
    double acceptFraction;
    double chi2;
    double noise;
    double probability;
    double sumQF;
    double norm;
    double adv;
};

ProgressValues valuesOf(const Calculation& calc, int64_t nTrials, double acceptFraction, double adv) {
    return {nTrials,        acceptFraction,  calc.walk.chi2,    calc.walk.noiseCur,
            calc.walk.Pcur, calc.walk.sumQF, calc.walk.normCur, adv};
}

void writeLine(const ProgressValues& v) {
    LineBuilder builder;
    builder.integer(v.nTrials, 8);
    builder.fixed(100 * v.acceptFraction, 0, 10);
    builder.fixed(v.chi2, 4, 11);
    builder.fixed(v.noise, 2, 11);
    builder.exponent(v.probability, 12);
    builder.fixed(v.sumQF / DENSITY_DIVISOR, 4, 10);
    builder.fixed(v.norm, 2, 9);
    builder.fixed(100 * v.adv, 1, 6);
    builder.endWith(" \r");
    writeTextAtCursor(builder.line());
}

// The newest offered line's values: the screen's, like the text memory.
ProgressValues offered;

void writeOffered() { writeLine(offered); }

}  // namespace

void writeProgressLine(const Calculation& calc, int64_t nTrials, double acceptFraction, double adv) {
    writeLine(valuesOf(calc, nTrials, acceptFraction, adv));
}

void offerProgressLine(const Calculation& calc, int64_t nTrials, double acceptFraction, double adv) {
    offerProgressLine(calc, nTrials, acceptFraction, adv, calc.walk.chi2, calc.walk.sumQF);
}

void offerProgressLine(const Calculation& calc, int64_t nTrials, double acceptFraction, double adv, double chi2,
                       double sumQF) {
    offered = valuesOf(calc, nTrials, acceptFraction, adv);
    offered.chi2 = chi2;
    offered.sumQF = sumQF;
    offerRewrittenLine(writeOffered);
}

}  // namespace vexo
