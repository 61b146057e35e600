#pragma once
// The SSE2, AVX2 and AVX-512 registers of doubles, as GCC's and clang's vector
// extension. IEEE arithmetic rounds each element as it rounds one double, so
// code written once over these types gives the same bits at every width;
// the caller's target decides the instructions.

#include <type_traits>

namespace vexo {

using Double2 = double __attribute__((vector_size(2 * sizeof(double))));
using Double4 = double __attribute__((vector_size(4 * sizeof(double))));
using Double8 = double __attribute__((vector_size(8 * sizeof(double))));

// As many floats as Vec holds doubles: their conversion to a Vec is exact.
using Float2 = float __attribute__((vector_size(2 * sizeof(float))));
using Float4 = float __attribute__((vector_size(4 * sizeof(float))));
using Float8 = float __attribute__((vector_size(8 * sizeof(float))));
template <class Vec>
using FloatsOf = std::conditional_t<sizeof(Vec) == sizeof(Double2), Float2,
                                    std::conditional_t<sizeof(Vec) == sizeof(Double4), Float4, Float8>>;

}  // namespace vexo
