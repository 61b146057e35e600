#pragma once
// Sine transforms between G(R) and F(Q) on the grids of the calculation. Every sine
// argument is a running sum; the orders of the sums are part of the results.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/model_state.h"

namespace vexo {

// Gstart[0..nG] from Fexp (trapezoid rule over the Q grid, scale 2*dQ/pi).
void transformFexpToGstart(Calculation& calc);
// Gstart[0..nG] and G[0..nG] from Fcalc, the same values in both.
void transformFcalcToG(Calculation& calc);
// Fcalc[0..nQ] from G[1..nG-1].
void computeFcalc(Calculation& calc);

// The sines of computeFcalc's sums on one grid, (nQ + 1) x (nG - 1) in their
// order, kept where they take at most KEPT_TRANSFORM_BYTES: the F(Q) of a
// walk's start and of its result take the same ones.
constexpr std::size_t KEPT_TRANSFORM_BYTES = std::size_t{64} << 20;
struct TransformSines {
    std::vector<double> values;
    // The grid they were formed on.
    int32_t nQ = -1;
    int32_t nG = -1;
    double Qmin = 0;
    double dQ = 0;
    double dR = 0;
};
// computeFcalc, with the sines that `kept` holds for this grid, or forming
// them into it.
void computeFcalc(Calculation& calc, TransformSines& kept);
// The F(Q) of Gavg[1..nG-1], points 0..nQ, by computeFcalc's sums; for a
// screen, which draws it and leaves the walk's Fcalc alone.
std::vector<double> computeFcalcOfGavg(const Calculation& calc);
// Calls visit(i, sine) for i = 0..nQ with the sines that a change of G[k]
// adds to F(Q): phi_0 = Qmin*(k*dR), phi_i = phi_{i-1} + (k*dR)*dQ. R_k =
// k*dR is formed first in both products; the grouping is part of the
// results, and every user of these sines takes them from here.
template <class Visit>
inline void forEachTrialSine(const Calculation& calc, int32_t k, Visit visit) {
    const double Rk = k * calc.grid.dR;
    const double sigma = Rk * calc.data.dQ;
    double phi = calc.data.Qmin * Rk;
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        visit(i, std::sin(phi));
        phi = phi + sigma;
    }
}
// Row k of those sines, elements 0..nQ.
void trialSineRow(const Calculation& calc, int32_t k, double row[]);
// Saves Fcalc into Fsave and adds the change of G[kTrial] to Gtrial.
void applyTrialToFcalc(Calculation& calc);
// Copies Fsave back into Fcalc.
void restoreFcalc(Calculation& calc);

}  // namespace vexo
