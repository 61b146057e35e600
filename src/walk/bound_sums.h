#pragma once
// The bounded trials' own sums over the sine table: dots of rows and the
// update of C, in vector registers, AVX2 where the processor has it
// whatever the sweeps use. They feed only estimates whose errors are
// bounded (any order of a sum serves, gamma_n covers it; products and sums
// round separately, without fused multiply-adds), never a result's bits.

#include <cstdint>

namespace vexo {

// sum x[i] y[i], i < n.
double dot(const double* x, const double* y, int32_t n);

// The rows of x and of y that blockDots takes at once.
constexpr int BLOCK_ROWS = 4;
constexpr int BLOCK_COLUMNS = 3;
// dots[r * BLOCK_COLUMNS + c] = dot(x + r n, y[c], n): each register of
// both read once for the whole block.
void blockDots(const double* x, const double* const y[BLOCK_COLUMNS], int32_t n,
               double dots[BLOCK_ROWS * BLOCK_COLUMNS]);

// y[i] = y[i] + a x[i], i < n, each x[i] exactly as a double.
void addMultiple(double* y, double a, const float* x, int32_t n);

}  // namespace vexo
