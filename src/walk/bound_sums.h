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

// y[i] = y[i] + a (x[i] - z[i]), i < n.
void addMultipleOfDifference(double* y, double a, const double* x, const double* z, int32_t n);

}  // namespace vexo
