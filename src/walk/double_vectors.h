#pragma once
// The SSE2, AVX2 and AVX-512 registers of doubles, as GCC's and clang's vector
// extension. IEEE arithmetic rounds each element as it rounds one double, so
// code written once over these types gives the same bits at every width;
// the caller's target decides the instructions.

namespace vexo {

using Double2 = double __attribute__((vector_size(2 * sizeof(double))));
using Double4 = double __attribute__((vector_size(4 * sizeof(double))));
using Double8 = double __attribute__((vector_size(8 * sizeof(double))));

}  // namespace vexo
