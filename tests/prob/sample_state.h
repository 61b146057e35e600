#pragma once
// A small, fully built start state for the probability tests: grids, data,
// a G with curvature everywhere, Fcalc of G, and the current noise and norm.

#include <cmath>
#include <cstdint>

#include "model/model_state.h"
#include "model/transforms.h"
#include "prob/noise.h"
#include "prob/probability.h"
#include "prob/random.h"
#include "test_calculation.h"

namespace vexo {

inline void setUpSampleState(int32_t nG = 12, int32_t nQ = 20) {
    resetCalculation();
    calc.grid.nG = nG;
    calc.data.nQ = nQ;
    calc.grid.dR = 0.1;
    calc.grid.Rmax = nG * calc.grid.dR;
    calc.data.Qmin = 0.3;
    calc.data.dQ = 0.25;
    calc.data.Qmax = calc.data.Qmin + nQ * calc.data.dQ;
    calc.settings.powS = 0.5;
    calc.settings.powR = 0;
    calc.walk.dG = 0.05;
    calc.settings.ro0 = 0.02255;
    calc.weights.sumQFtarget = -2 * PI * PI * calc.settings.ro0;
    calc.weights.lambda = 10;
    calc.weights.miu = 1;
    calc.weights.gamma = 1;
    calc.weights.delta = 1;
    for (int32_t j = 0; j <= nQ; ++j) {
        calc.data.Fexp[j] = std::cos(0.7 * j) + 0.1 * j;
    }
    for (int32_t i = 1; i < nG; ++i) {
        calc.walk.G[i] = 0.02 * i * (nG - i) - 0.3 * std::sin(1.7 * i);
    }
    computeFcalc(calc);
    calc.walk.noiseCur = totalNoise(calc);
    calc.walk.normCur = normOfG(calc);
}

}  // namespace vexo
