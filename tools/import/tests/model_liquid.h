#pragma once
// A liquid whose closest approach is known: g(R) = 0 inside a hard core of diameter sigma and, outside it,
// 1 + A exp(-(R - sigma)/decay) cos(2 pi (R - sigma)/wavelength); and its F(Q), truncated as measured data are.
#include <cmath>
#include <numbers>
#include <vector>

struct ModelLiquid {
    double sigma;  // closest approach (A)
    double ro0;    // atoms/A^3
    double contact = 1.5;
    double decay = 0.8;
    double wavelength = 0;  // 0: sigma

    // F(Q) = integral of 4 pi ro0 R (g(R) - 1) sin(QR) dR: the core in closed form, the smooth tail by a
    // trapezoid sum far finer than any Q grid resolves.
    double F(double Q) const {
        const double fourPiRho = 4 * std::numbers::pi * ro0;
        double core = -fourPiRho * (std::sin(Q * sigma) / (Q * Q) - sigma * std::cos(Q * sigma) / Q);
        const double period = wavelength > 0 ? wavelength : sigma;
        const double step = 0.002;
        const int steps = static_cast<int>(30 * decay / step);
        double tail = 0;
        for (int k = 0; k <= steps; ++k) {
            double x = k * step;
            double R = sigma + x;
            double h = contact * std::exp(-x / decay) * std::cos(2 * std::numbers::pi * x / period);
            tail += (k == 0 || k == steps ? 0.5 : 1.0) * R * h * std::sin(Q * R);
        }
        return core + fourPiRho * step * tail;
    }
};

struct QGrid {
    double Qmin;
    double Qmax;
    double dQ;
    std::vector<double> Q() const {
        std::vector<double> grid;
        for (int j = 0; Qmin + j * dQ <= Qmax + 1e-9; ++j) grid.push_back(Qmin + j * dQ);
        return grid;
    }
};
