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

// The dots of ROWS rows x[0..ROWS-1] (each n long, one after the other)
// with y, two registers of partial sums each: M's tabulation reads each row
// of the sine table once for ROWS rows of M.
template <class Vec, int ROWS>
[[gnu::always_inline]] inline void rowDotsWith(const double* x, const double* y, int32_t n, double dots[]) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    Vec sums[ROWS][2] = {};
    int32_t i = 0;
    for (; i + 2 * WIDTH <= n; i += 2 * WIDTH)
#pragma GCC unroll 2
        for (int h = 0; h < 2; ++h) {
            Vec b;
            std::memcpy(&b, y + i + h * WIDTH, sizeof(Vec));
#pragma GCC unroll 8
            for (int r = 0; r < ROWS; ++r) {
                Vec a;
                std::memcpy(&a, x + static_cast<std::size_t>(r) * n + i + h * WIDTH, sizeof(Vec));
                sums[r][h] = sums[r][h] + a * b;
            }
        }
    for (int r = 0; r < ROWS; ++r) {
        const Vec total = sums[r][0] + sums[r][1];
        double s = 0;
        for (int j = 0; j < WIDTH; ++j) s = s + total[j];
        for (int32_t t = i; t < n; ++t) s = s + x[static_cast<std::size_t>(r) * n + t] * y[t];
        dots[r] = s;
    }
}

// Four rows at a time in AVX2 and SSE2, whose sixteen registers hold the
// partial sums of four; in AVX-512 eight, which halves what M's tabulation
// reads of the sine table, most of it from beyond the nearer caches.
[[gnu::target("avx2")]] void rowDotsAvx2(const double* x, const double* y, int32_t n, double dots[]) {
    rowDotsWith<Double4, 4>(x, y, n, dots);
    rowDotsWith<Double4, 4>(x + 4 * static_cast<std::size_t>(n), y, n, dots + 4);
}

void rowDotsPortable(const double* x, const double* y, int32_t n, double dots[]) {
    rowDotsWith<Double2, 4>(x, y, n, dots);
    rowDotsWith<Double2, 4>(x + 4 * static_cast<std::size_t>(n), y, n, dots + 4);
}

// y = y + a x, element by element.
template <class Vec>
[[gnu::always_inline]] inline void addMultipleWith(double* y, double a, const double* x, int32_t n) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    int32_t i = 0;
    for (; i + WIDTH <= n; i += WIDTH) {
        Vec xs;
        Vec ys;
        std::memcpy(&xs, x + i, sizeof(Vec));
        std::memcpy(&ys, y + i, sizeof(Vec));
        ys = ys + a * xs;
        std::memcpy(y + i, &ys, sizeof(Vec));
    }
    for (; i < n; ++i) y[i] = y[i] + a * x[i];
}

[[gnu::target("avx2")]] void addMultipleAvx2(double* y, double a, const double* x, int32_t n) {
    addMultipleWith<Double4>(y, a, x, n);
}

[[gnu::target("avx512f,avx512vl")]] double dotAvx512(const double* x, const double* y, int32_t n) {
    return dotWith<Double8>(x, y, n);
}

[[gnu::target("avx512f,avx512vl")]] void rowDotsAvx512(const double* x, const double* y, int32_t n, double dots[]) {
    rowDotsWith<Double8, ROWS_DOTTED>(x, y, n, dots);
}

[[gnu::target("avx512f,avx512vl")]] void addMultipleAvx512(double* y, double a, const double* x, int32_t n) {
    addMultipleWith<Double8>(y, a, x, n);
}

}  // namespace

double dot(const double* x, const double* y, int32_t n) {
    static const LaneInstructions best = bestLaneInstructions();
    if (best == LaneInstructions::avx512) return dotAvx512(x, y, n);
    return best == LaneInstructions::avx2 ? dotAvx2(x, y, n) : dotPortable(x, y, n);
}

void rowDots(const double* x, const double* y, int32_t n, double dots[ROWS_DOTTED]) {
    static const LaneInstructions best = bestLaneInstructions();
    if (best == LaneInstructions::avx512)
        rowDotsAvx512(x, y, n, dots);
    else if (best == LaneInstructions::avx2)
        rowDotsAvx2(x, y, n, dots);
    else
        rowDotsPortable(x, y, n, dots);
}

void addMultiple(double* y, double a, const double* x, int32_t n) {
    static const LaneInstructions best = bestLaneInstructions();
    if (best == LaneInstructions::avx512)
        addMultipleAvx512(y, a, x, n);
    else if (best == LaneInstructions::avx2)
        addMultipleAvx2(y, a, x, n);
    else
        addMultipleWith<Double2>(y, a, x, n);
}

}  // namespace vexo
