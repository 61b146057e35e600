#pragma once
// Lanes from rows: the transpositions that put element j of several rows
// into one register, one lane per row (GCC's and clang's vector extension;
// the caller's target decides the instructions).

#include <cstdint>
#include <cstring>

namespace vexo {

// out[j] holds element j of each of in[0..WIDTH-1]: a transposition of a
// WIDTH x WIDTH square of registers.
template <class Vec>
[[gnu::always_inline]] inline void transposeSquare(const Vec x[], Vec out[]) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    if constexpr (WIDTH == 8) {
        // Pairs of rows, then fours, then the halves.
        Vec pairs[8];
        Vec fours[8];
#pragma GCC unroll 4
        for (int r = 0; r < 8; r += 2) {
            pairs[r] = __builtin_shufflevector(x[r], x[r + 1], 0, 8, 2, 10, 4, 12, 6, 14);
            pairs[r + 1] = __builtin_shufflevector(x[r], x[r + 1], 1, 9, 3, 11, 5, 13, 7, 15);
        }
#pragma GCC unroll 2
        for (int r = 0; r < 8; r += 4) {
            fours[r] = __builtin_shufflevector(pairs[r], pairs[r + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            fours[r + 1] = __builtin_shufflevector(pairs[r + 1], pairs[r + 3], 0, 1, 8, 9, 4, 5, 12, 13);
            fours[r + 2] = __builtin_shufflevector(pairs[r], pairs[r + 2], 2, 3, 10, 11, 6, 7, 14, 15);
            fours[r + 3] = __builtin_shufflevector(pairs[r + 1], pairs[r + 3], 2, 3, 10, 11, 6, 7, 14, 15);
        }
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            out[j] = __builtin_shufflevector(fours[j], fours[j + 4], 0, 1, 2, 3, 8, 9, 10, 11);
            out[j + 4] = __builtin_shufflevector(fours[j], fours[j + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        }
    } else if constexpr (WIDTH == 4) {
        const Vec low01 = __builtin_shufflevector(x[0], x[1], 0, 4, 2, 6);
        const Vec high01 = __builtin_shufflevector(x[0], x[1], 1, 5, 3, 7);
        const Vec low23 = __builtin_shufflevector(x[2], x[3], 0, 4, 2, 6);
        const Vec high23 = __builtin_shufflevector(x[2], x[3], 1, 5, 3, 7);
        out[0] = __builtin_shufflevector(low01, low23, 0, 1, 4, 5);
        out[1] = __builtin_shufflevector(high01, high23, 0, 1, 4, 5);
        out[2] = __builtin_shufflevector(low01, low23, 2, 3, 6, 7);
        out[3] = __builtin_shufflevector(high01, high23, 2, 3, 6, 7);
    } else {
        static_assert(WIDTH == 2);
        out[0] = __builtin_shufflevector(x[0], x[1], 0, 2);
        out[1] = __builtin_shufflevector(x[0], x[1], 1, 3);
    }
}

// out[j] = element i + j of the WIDTH rows, a lane each: a WIDTH x WIDTH
// transposition of WIDTH consecutive elements per row, cheaper than
// assembling each register from the rows.
template <class Vec>
[[gnu::always_inline]] inline void transposeRows(const double* const rows[], int32_t i, Vec out[]) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    Vec x[WIDTH];
#pragma GCC unroll 4
    for (int l = 0; l < WIDTH; ++l) std::memcpy(&x[l], rows[l] + i, sizeof(Vec));
    transposeSquare(x, out);
}

// Element i of the WIDTH rows, a lane each.
template <class Vec>
[[gnu::always_inline]] inline void gatherRows(const double* const rows[], int32_t i, Vec& out) {
    if constexpr (sizeof(Vec) == 4 * sizeof(double))
        out = Vec{rows[0][i], rows[1][i], rows[2][i], rows[3][i]};
    else
        out = Vec{rows[0][i], rows[1][i]};
}

}  // namespace vexo
