#pragma once
// The F(Q) that the tests run on: a damped oscillation like a simple
// liquid's, less a smooth low-Q part, with an optional fixed ripple that
// stands for noise (the same in every run).

#include <cmath>
#include <cstdio>
#include <string>

namespace vexo {

inline double syntheticF(double Q, int i, double ripple = 0) {
    return 2.5 * std::sin(3.7 * Q) * std::exp(-0.02 * Q * Q) - 0.8 * std::exp(-Q) + ripple * std::sin(37.1 * i);
}

struct SyntheticGrid {
    double Qmin;
    double dQ;
    int count;
    double ripple = 0;
};

// The pairs Q = Qmin + i*dQ, i = 0..count-1, as a data file holds them.
inline std::string syntheticFofQText(const SyntheticGrid& grid) {
    std::string text;
    for (int i = 0; i < grid.count; ++i) {
        const double Q = grid.Qmin + grid.dQ * i;
        char line[64];
        std::snprintf(line, sizeof line, "%.6f %.8f\n", Q, syntheticF(Q, i, grid.ripple));
        text += line;
    }
    return text;
}

// Q = 0.5 .. 10 in steps of 0.1 (96 pairs), smooth: a small calculation.
inline std::string smallFofQText() { return syntheticFofQText({0.5, 0.1, 96}); }

// Q = 0.4 .. 11.95 in steps of 0.05 (232 pairs) with the ripple: a data set
// of realistic size and roughness.
inline std::string rippledFofQText() { return syntheticFofQText({0.4, 0.05, 232, 0.01}); }

}  // namespace vexo
