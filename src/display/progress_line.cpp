#include <cstdio>
#include <cstring>
#include <limits>

#include "console/console.h"
#include "display/status_screen.h"

namespace {

// "%.1e" of a finite double is at most "-1.8e+308"; with its exponent widened
// to three digits it still fits, and so do "-inf" and "-nan".
struct ExponentText {
    char text[16];
};

// The probability column shows its exponent with three digits (2.5e-007),
// whatever the C library writes.
ExponentText formatExponentThreeDigits(double value) {
    ExponentText result;
    std::snprintf(result.text, sizeof result.text, "%.1e", value);
    char* exponentMark = std::strchr(result.text, 'e');
    if (exponentMark == nullptr) return result;  // inf or nan
    char* digits = exponentMark + 2;             // past the sign
    const size_t nDigits = std::strlen(digits);
    if (nDigits < 3) {
        const size_t shift = 3 - nDigits;
        std::memmove(digits + shift, digits, nDigits + 1);
        std::memset(digits, '0', shift);
    }
    return result;
}

// A fixed conversion of the largest double: the sign, its 309 integer digits,
// the point and the decimals.
constexpr int longestFixed(int decimals) {
    return 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + decimals;
}

// The line with every field at its longest (the integer "-2147483648", the
// 12-wide probability, the blank, CR and terminator), so that no value is
// ever cut; snprintf bounds the writes in any case.
constexpr int LONGEST_PROGRESS_LINE = 11 + longestFixed(0) + longestFixed(4) + longestFixed(2) + 12 +
                                      longestFixed(4) + longestFixed(2) + longestFixed(1) + 2 + 1;

}  // namespace

void writeProgressLine(int32_t nTrials, double acceptFraction, double adv) {
    const ExponentText probability = formatExponentThreeDigits(model.Pcur);
    char line[LONGEST_PROGRESS_LINE];
    std::snprintf(line, sizeof line, "%-8i%-10.0f%-11.4f%-11.2f%-12s%-10.4f%-9.2f%-6.1f \r", static_cast<int>(nTrials),
                  100 * acceptFraction, model.chi2, model.noiseCur, probability.text, model.sumQF / DENSITY_DIVISOR,
                  model.normCur, 100 * adv);
    writeTextAtCursor(line);
}
