// writeFixed against std::to_chars, whose text (that of printf's %.Nf) the
// progress line has always shown: the same characters for every value.
#include "display/fixed_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace vexo {
namespace {

// writeFixed() returns the end of the text, which needs no terminator. The largest double takes
// 309 digits, and with sign, point and four decimals 315 characters, so 400 are enough.
std::string fast(double value, int decimals) {
    char text[400];
    return std::string(text, writeFixed(text, text + sizeof text, value, decimals));
}

std::string library(double value, int decimals) {
    char text[400];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr);
}

TEST(WriteFixed, MatchesTheLibraryOnTiesZerosAndLimits) {
    // 0.125 and 0.375 are exact in binary and so true ties at two decimals, which go to the even
    // digit: 0.12 and 0.38. -0.00004 rounds to zero at four decimals but keeps its sign: -0.0000.
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            1.5,
                            2.5,
                            0.125,
                            0.375,
                            -0.125,
                            1.00005,
                            9.99995,
                            0.00005,
                            -0.00004,
                            -1e-300,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::min(),
                            999999999999999.9,
                            1e15,
                            -1e15,
                            123456789012.34567,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::nan("")};
    for (double value : cases) {
        for (int decimals = 0; decimals <= 4; ++decimals) {
            // Comparing text rather than numbers tells -0 from 0 and lets a NaN match.
            EXPECT_EQ(fast(value, decimals), library(value, decimals)) << value << " with " << decimals;
        }
    }
}

TEST(WriteFixed, MatchesTheLibraryOnValuesOfEverySize) {
    std::mt19937_64 random(20261226);
    // Drawing the exponent evenly gives small magnitudes as many values as large ones. The fixed
    // seed makes a failure repeatable.
    std::uniform_real_distribution<double> power(-12, 16);
    std::uniform_int_distribution<int> decimals(0, 4);
    for (int i = 0; i < 300000; ++i) {
        const double value = (i % 2 ? -1 : 1) * std::pow(10.0, power(random));
        const int d = decimals(random);
        // ASSERT stops at the first mismatch instead of reporting up to 300000 of them.
        ASSERT_EQ(fast(value, d), library(value, d)) << value << " with " << d;
    }
    // Exact halves of the last decimal, where the rounding decides: k/2 * 10^-d.
    for (int k = 0; k < 200000; ++k) {
        const int d = k % 5;
        // With no decimals the value is a true half: k = 5 gives 5.5. Otherwise the quotient often
        // lies just beside one: k = 6 gives 0.65, stored slightly above, hence 0.7; k = 7 gives
        // 0.075, stored slightly below, hence 0.07.
        const double value = (2.0 * k + 1) / 2 / std::pow(10.0, d);
        ASSERT_EQ(fast(value, d), library(value, d)) << value << " with " << d;
    }
}

}  // namespace
}  // namespace vexo
