#pragma once
// Helpers for arithmetic written once for a double and for a register of
// doubles (GCC's and clang's vector extension), element by element as the
// double's. Results go by reference: a register never crosses a call, so no
// call depends on the register width.

#include <cmath>
#include <cstring>

namespace vexo {

inline void absInto(double x, double& out) { out = std::fabs(x); }
inline void positivePartInto(double x, double& out) { out = x > 0 ? x : 0.0; }

// The sign bit cleared, as fabs clears it.
template <class Vec>
[[gnu::always_inline]] inline void absInto(const Vec& x, Vec& out) {
    using Bits = decltype(x < x);
    Bits bits;
    std::memcpy(&bits, &x, sizeof x);
    bits = bits & static_cast<long long>(~(1ULL << 63));
    std::memcpy(&out, &bits, sizeof out);
}

// x where x > 0, else +0.
template <class Vec>
[[gnu::always_inline]] inline void positivePartInto(const Vec& x, Vec& out) {
    using Bits = decltype(x < x);
    Bits bits;
    std::memcpy(&bits, &x, sizeof x);
    bits = bits & (x > 0);
    std::memcpy(&out, &bits, sizeof out);
}

}  // namespace vexo
