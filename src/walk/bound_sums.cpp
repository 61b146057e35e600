#include "walk/bound_sums.h"

#include <cstddef>
#include <cstring>

#include "walk/double_vectors.h"
#include "walk/lane_sweep.h"

namespace vexo {

namespace {

// Partial sums in four registers: any order of the sum serves a bound, and
// gamma_n covers it. Products and sums round separately, as the bounds
// assume, without fused multiply-adds.
template <class Vec>
[[gnu::always_inline]] inline double dotWith(const double* x, const double* y, int32_t n) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    Vec sums[4] = {};
    int32_t i = 0;
    for (; i + 4 * WIDTH <= n; i += 4 * WIDTH)
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
            Vec a;
            Vec b;
            std::memcpy(&a, x + i + g * WIDTH, sizeof(Vec));
            std::memcpy(&b, y + i + g * WIDTH, sizeof(Vec));
            sums[g] = sums[g] + a * b;
        }
    const Vec total = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    double s = 0;
    for (int j = 0; j < WIDTH; ++j) s = s + total[j];
    for (; i < n; ++i) s = s + x[i] * y[i];
    return s;
}

[[gnu::target("avx2")]] double dotAvx2(const double* x, const double* y, int32_t n) {
    return dotWith<Double4>(x, y, n);
}

double dotPortable(const double* x, const double* y, int32_t n) { return dotWith<Double2>(x, y, n); }

// The dots of ROWS rows of x (each n long, one after the other) with
// COLUMNS rows y[c], two registers of partial sums each. A block of dots
// reads each register of x and y once for all of them: a dot alone would
// wait on its loads.
template <class Vec, int ROWS, int COLUMNS>
[[gnu::always_inline]] inline void blockDotsWith(const double* x, const double* const y[], int32_t n, double dots[]) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    // Zeroed one by one: "= {}" had the compiler clear a copy on the stack
    // at every call.
    Vec sums[ROWS][COLUMNS][2];
    for (auto& row : sums)
        for (auto& pair : row) pair[0] = pair[1] = Vec{};
    int32_t i = 0;
    for (; i + 2 * WIDTH <= n; i += 2 * WIDTH)
#pragma GCC unroll 2
        for (int h = 0; h < 2; ++h) {
            Vec b[COLUMNS];
#pragma GCC unroll 4
            for (int c = 0; c < COLUMNS; ++c) std::memcpy(&b[c], y[c] + i + h * WIDTH, sizeof(Vec));
#pragma GCC unroll 4
            for (int r = 0; r < ROWS; ++r) {
                Vec a;
                std::memcpy(&a, x + static_cast<std::size_t>(r) * n + i + h * WIDTH, sizeof(Vec));
#pragma GCC unroll 4
                for (int c = 0; c < COLUMNS; ++c) sums[r][c][h] = sums[r][c][h] + a * b[c];
            }
        }
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            const Vec total = sums[r][c][0] + sums[r][c][1];
            double s = 0;
            for (int j = 0; j < WIDTH; ++j) s = s + total[j];
            for (int32_t t = i; t < n; ++t) s = s + x[static_cast<std::size_t>(r) * n + t] * y[c][t];
            dots[r * BLOCK_COLUMNS + c] = s;
        }
}

// AVX2 and SSE2 have sixteen registers, room for the partial sums of two
// rows by three columns; AVX-512's thirty-two hold four by three.
template <class Vec, int ROWS>
[[gnu::always_inline]] inline void blockDotsInRows(const double* x, const double* const y[], int32_t n, double dots[]) {
    for (int r = 0; r < BLOCK_ROWS; r += ROWS)
        blockDotsWith<Vec, ROWS, BLOCK_COLUMNS>(x + static_cast<std::size_t>(r) * n, y, n, dots + r * BLOCK_COLUMNS);
}

[[gnu::target("avx2")]] void blockDotsAvx2(const double* x, const double* const y[], int32_t n, double dots[]) {
    blockDotsInRows<Double4, 2>(x, y, n, dots);
}

void blockDotsPortable(const double* x, const double* const y[], int32_t n, double dots[]) {
    blockDotsInRows<Double2, 2>(x, y, n, dots);
}

// y = y + a x, element by element, each x exactly as a double.
template <class Vec>
[[gnu::always_inline]] inline void addMultipleWith(double* y, double a, const float* x, int32_t n) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    int32_t i = 0;
    for (; i + WIDTH <= n; i += WIDTH) {
        Vec xs;
        Vec ys;
        FloatsOf<Vec> floats;
        std::memcpy(&floats, x + i, sizeof floats);
        xs = __builtin_convertvector(floats, Vec);
        std::memcpy(&ys, y + i, sizeof(Vec));
        ys = ys + a * xs;
        std::memcpy(y + i, &ys, sizeof(Vec));
    }
    for (; i < n; ++i) y[i] = y[i] + a * x[i];
}

[[gnu::target("avx2")]] void addMultipleAvx2(double* y, double a, const float* x, int32_t n) {
    addMultipleWith<Double4>(y, a, x, n);
}

[[gnu::target("avx512f,avx512vl")]] double dotAvx512(const double* x, const double* y, int32_t n) {
    return dotWith<Double8>(x, y, n);
}

[[gnu::target("avx512f,avx512vl")]] void blockDotsAvx512(const double* x, const double* const y[], int32_t n,
                                                         double dots[]) {
    blockDotsInRows<Double8, BLOCK_ROWS>(x, y, n, dots);
}

[[gnu::target("avx512f,avx512vl")]] void addMultipleAvx512(double* y, double a, const float* x, int32_t n) {
    addMultipleWith<Double8>(y, a, x, n);
}

}  // namespace

double dot(const double* x, const double* y, int32_t n) {
    static const LaneInstructions best = bestLaneInstructions();
    if (best == LaneInstructions::avx512) return dotAvx512(x, y, n);
    return best == LaneInstructions::avx2 ? dotAvx2(x, y, n) : dotPortable(x, y, n);
}

void blockDots(const double* x, const double* const y[BLOCK_COLUMNS], int32_t n,
               double dots[BLOCK_ROWS * BLOCK_COLUMNS]) {
    static const LaneInstructions best = bestLaneInstructions();
    if (best == LaneInstructions::avx512)
        blockDotsAvx512(x, y, n, dots);
    else if (best == LaneInstructions::avx2)
        blockDotsAvx2(x, y, n, dots);
    else
        blockDotsPortable(x, y, n, dots);
}

void addMultiple(double* y, double a, const float* x, int32_t n) {
    static const LaneInstructions best = bestLaneInstructions();
    if (best == LaneInstructions::avx512)
        addMultipleAvx512(y, a, x, n);
    else if (best == LaneInstructions::avx2)
        addMultipleAvx2(y, a, x, n);
    else
        addMultipleWith<Double2>(y, a, x, n);
}

}  // namespace vexo
