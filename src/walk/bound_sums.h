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

// The dots of the four rows x, x + n, x + 2n, x + 3n with y: each row of y
// read once for four.
void fourDots(const double* x, const double* y, int32_t n, double dots[4]);

// y[i] = y[i] + a x[i], i < n.
void addMultiple(double* y, double a, const double* x, int32_t n);

}  // namespace vexo
