#include "display/fixed_decimal.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace vexo {

namespace {

// 128 bits hold m * 10^4 and its shifts exactly; g++ and clang++ both have them.
__extension__ typedef unsigned __int128 Uint128;

constexpr uint64_t POWERS_OF_TEN[] = {1, 10, 100, 1000, 10000};
constexpr int MOST_DECIMALS = 4;
// Below this, value * 10^4 rounded is below 2^64.
constexpr double LARGEST_EXACT = 1e15;

// value * 10^decimals rounded to an integer, ties to even, as the C
// library's conversions round: value = m * 2^e exactly, and m * 10^d has at
// most 67 bits. Below LARGEST_EXACT (under 2^50) e is at most -3.
uint64_t scaledAndRounded(double value, int decimals) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const int exponentField = int((bits >> 52) & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    const uint64_t mantissa = exponentField == 0 ? fraction : fraction | (uint64_t(1) << 52);
    const int exponent = (exponentField == 0 ? 1 : exponentField) - 1075;
    const Uint128 scaled = static_cast<Uint128>(mantissa) * POWERS_OF_TEN[decimals];
    const int shift = -exponent;
    if (shift >= 100) return 0;  // scaled < 2^67: below half of 2^shift
    const Uint128 quotient = scaled >> shift;
    const Uint128 remainder = scaled - (quotient << shift);
    const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
    const bool up = remainder > half || (remainder == half && (quotient & 1) != 0);
    return uint64_t(quotient) + (up ? 1 : 0);
}

char* writeDigits(char* out, uint64_t number, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char('0' + number % 10);
        number /= 10;
    }
    return out + count;
}

int digitCount(uint64_t number) {
    int count = 1;
    while (number >= 10) {
        number /= 10;
        ++count;
    }
    return count;
}

}  // namespace

char* writeFixed(char* first, char* last, double value, int decimals) {
    if (!(std::fabs(value) < LARGEST_EXACT) || decimals < 0 || decimals > MOST_DECIMALS) {
        return std::to_chars(first, last, value, std::chars_format::fixed, decimals).ptr;
    }
    const uint64_t scaled = scaledAndRounded(value, decimals);
    const uint64_t whole = scaled / POWERS_OF_TEN[decimals];
    const uint64_t part = scaled % POWERS_OF_TEN[decimals];
    const int wholeDigits = digitCount(whole);
    const long length = (std::signbit(value) ? 1 : 0) + wholeDigits + (decimals > 0 ? 1 + decimals : 0);
    if (last - first < length) return last;  // as to_chars: no room
    char* out = first;
    if (std::signbit(value)) *out++ = '-';
    out = writeDigits(out, whole, wholeDigits);
    if (decimals > 0) {
        *out++ = '.';
        out = writeDigits(out, part, decimals);
    }
    return out;
}

}  // namespace vexo
