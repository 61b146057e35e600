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

namespace vexo {

inline void setUpSampleState(int32_t nG = 12, int32_t nQ = 20) {
    resetModelState();
    model.nG = nG;
    model.nQ = nQ;
    model.dR = 0.1;
    model.Rmax = nG * model.dR;
    model.Qmin = 0.3;
    model.dQ = 0.25;
    model.Qmax = model.Qmin + nQ * model.dQ;
    model.powS = 0.5;
    model.powR = 0;
    model.dG = 0.05;
    model.ro0 = 0.02255;
    model.sumQFtarget = -2 * PI * PI * model.ro0;
    model.lambda = 10;
    model.miu = 1;
    model.gamma = 1;
    model.delta = 1;
    for (int32_t j = 0; j <= nQ; ++j) {
        model.Fexp[j] = std::cos(0.7 * j) + 0.1 * j;
    }
    for (int32_t i = 1; i < nG; ++i) {
        model.G[i] = 0.02 * i * (nG - i) - 0.3 * std::sin(1.7 * i);
    }
    computeFcalc();
    model.noiseCur = totalNoise();
    model.normCur = normOfG();
}

}  // namespace vexo
