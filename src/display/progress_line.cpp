#include "display/progress_line.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <limits>

#include "console/console.h"
#include "display/status_screen.h"

namespace vexo {

namespace {

// A fixed conversion of the largest double: the sign, its 309 integer digits,
// the point and the decimals.
constexpr int longestFixed(int decimals) {
    return 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + decimals;
}

// The line with every field at its longest (the integer "-2147483648", the
// 12-wide probability, the blank, CR and terminator), so that no value is
// ever cut.
constexpr int LONGEST_PROGRESS_LINE = 11 + longestFixed(0) + longestFixed(4) + longestFixed(2) + 12 + longestFixed(4) +
                                      longestFixed(2) + longestFixed(1) + 2 + 1;

// The fields of "%-8i%-10.0f%-11.4f%-11.2f%-12.1e%-10.4f%-9.2f%-6.1f \r",
// formed with std::to_chars: the same text as the C library's conversions,
// at a fraction of their cost after every accepted step.
class LineBuilder {
public:
    void integer(int32_t value, int width) { pad(std::to_chars(end_, limit_, value).ptr, width); }
    void fixed(double value, int decimals, int width) {
        pad(std::to_chars(end_, limit_, value, std::chars_format::fixed, decimals).ptr, width);
    }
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
    void text(const char* value) {
        const size_t length = std::strlen(value);
        std::memcpy(end_, value, length + 1);
        end_ += length;
    }
    const char* line() const { return line_; }

private:
    // Left-justified in its field; a longer value pushes the next field on.
    void pad(char* stop, int width) {
        char* fieldEnd = start_ + width;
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

}  // namespace

void writeProgressLine(int32_t nTrials, double acceptFraction, double adv) {
    LineBuilder builder;
    builder.integer(nTrials, 8);
    builder.fixed(100 * acceptFraction, 0, 10);
    builder.fixed(model.chi2, 4, 11);
    builder.fixed(model.noiseCur, 2, 11);
    builder.exponent(model.Pcur, 12);
    builder.fixed(model.sumQF / DENSITY_DIVISOR, 4, 10);
    builder.fixed(model.normCur, 2, 9);
    builder.fixed(100 * adv, 1, 6);
    builder.text(" \r");
    writeTextAtCursor(builder.line());
}

}  // namespace vexo
