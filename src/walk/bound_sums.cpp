/*
 * Computes a dot product and a scaled-difference update, each from one template over the vector
 * type. The two public functions choose the widest instruction set that bestLaneInstructions
 * reports; the wrappers carry the target attribute, so that the always-inlined template body is
 * compiled for that set.
 */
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
    // With a WIDTH of 4 a round takes 16 elements: n = 35 gives rounds at 0 and 16, and the scalar
    // loop below adds elements 32 to 34. With n below 16 the registers stay zero.
    for (; i + 4 * WIDTH <= n; i += 4 * WIDTH)
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
            Vec a;
            Vec b;
            // Copying with memcpy asks no alignment of x or y.
            std::memcpy(&a, x + i + g * WIDTH, sizeof(Vec));
            std::memcpy(&b, y + i + g * WIDTH, sizeof(Vec));
            // Four separate sums let an addition start without waiting for the one before it.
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

// y = y + a (x - z), element by element.
template <class Vec>
[[gnu::always_inline]] inline void addMultipleOfDifferenceWith(double* y, double a, const double* x, const double* z,
                                                               int32_t n) {
    constexpr int WIDTH = sizeof(Vec) / sizeof(double);
    int32_t i = 0;
    for (; i + WIDTH <= n; i += WIDTH) {
        Vec xs;
        Vec zs;
        Vec ys;
        std::memcpy(&xs, x + i, sizeof(Vec));
        std::memcpy(&zs, z + i, sizeof(Vec));
        std::memcpy(&ys, y + i, sizeof(Vec));
        // All three loads precede the store, so y may be the same array as x or z; an overlap
        // shifted by a few elements would make the result depend on WIDTH.
        ys = ys + a * (xs - zs);
        std::memcpy(y + i, &ys, sizeof(Vec));
    }
    for (; i < n; ++i) y[i] = y[i] + a * (x[i] - z[i]);
}

[[gnu::target("avx2")]] void addMultipleOfDifferenceAvx2(double* y, double a, const double* x, const double* z,
                                                         int32_t n) {
    addMultipleOfDifferenceWith<Double4>(y, a, x, z, n);
}

[[gnu::target("avx512f,avx512vl")]] double dotAvx512(const double* x, const double* y, int32_t n) {
    return dotWith<Double8>(x, y, n);
}

[[gnu::target("avx512f,avx512vl")]] void addMultipleOfDifferenceAvx512(double* y, double a, const double* x,
                                                                       const double* z, int32_t n) {
    addMultipleOfDifferenceWith<Double8>(y, a, x, z, n);
}

}  // namespace

double dot(const double* x, const double* y, int32_t n) {
    // Asked once, at the first call, and kept for later ones.
    static const LaneInstructions best = bestLaneInstructions();
    if (best == LaneInstructions::avx512) return dotAvx512(x, y, n);
    return best == LaneInstructions::avx2 ? dotAvx2(x, y, n) : dotPortable(x, y, n);
}

void addMultipleOfDifference(double* y, double a, const double* x, const double* z, int32_t n) {
    static const LaneInstructions best = bestLaneInstructions();
    // The portable width needs no wrapper, as it uses no target attribute.
    if (best == LaneInstructions::avx512)
        addMultipleOfDifferenceAvx512(y, a, x, z, n);
    else if (best == LaneInstructions::avx2)
        addMultipleOfDifferenceAvx2(y, a, x, z, n);
    else
        addMultipleOfDifferenceWith<Double2>(y, a, x, z, n);
}

}  // namespace vexo
