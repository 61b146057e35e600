#pragma once
// A Monte Carlo walk set up in the process, as startRun leaves a new run,
// for making trials one by one with either method and comparing the states
// they lead to (the trials never reach the console).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "model/model_state.h"
#include "model/transforms.h"
#include "prob/moves.h"
#include "prob/probability.h"
#include "prob/random.h"

struct WalkGrid {
    int32_t nQ;
    int32_t nG;
    bool constrained;
    double powR;
    double Qmin = 0.4;
};

// The start state of a new run: data on Q = Qmin .. 12, G(R) on 0 .. 20, the
// bundled example's weights, density and constraint, and a step between the
// example's first one (0.05) and those it adapts to, so that the walk accepts
// about as often as the example does over its run (a tenth of its trials).
inline void setUpWalk(const WalkGrid& grid) {
    resetModelState();
    randomState = 1;
    model.nQ = grid.nQ;
    model.Qmin = grid.Qmin;
    model.Qmax = 12;
    model.dQ = (model.Qmax - model.Qmin) / model.nQ;
    double Q = model.Qmin;
    for (int32_t i = 0; i <= model.nQ; ++i) {
        model.Fexp[i] = 2.5 * std::sin(3.7 * Q) * std::exp(-0.02 * Q * Q) - 0.8 * std::exp(-Q) + 0.01 * std::sin(37.1 * i);
        Q = Q + model.dQ;
    }
    model.nG = grid.nG;
    model.Rmax = 20;
    model.dR = model.Rmax / model.nG;
    model.lambda = 10;
    model.miu = 1;
    model.gamma = 1;
    model.delta = 1;
    model.kappa = 1000;
    model.dG = 0.02;
    model.powR = grid.powR;
    model.powS = 2;
    model.Rdown = 2.5;
    model.ro0 = 0.0213;
    model.sumQFtarget = -2 * PI * PI * model.ro0;

    transformFexpToGstart();
    for (int32_t i = 0; i <= model.nG; ++i) model.G[i] = model.Gstart[i];
    model.thermalising = 1;
    if (grid.constrained) applyLowRConstraint();
    computeFcalc();
    model.Pcur = normaliseWeights();
    model.noiseCur = model.noiseTrial;
    model.Wsum = model.Pcur;
    for (int32_t i = 0; i <= model.nG; ++i) model.Gsum[i] = model.Pcur * model.G[i];
}

// The state of a walk: the model and the generator.
struct WalkState {
    ModelState model;
    uint32_t randomState;
};

// On the heap: a ModelState is over a megabyte.
inline std::unique_ptr<WalkState> saveWalk() {
    auto state = std::make_unique<WalkState>();
    state->model = model;
    state->randomState = randomState;
    return state;
}

inline void restoreWalk(const WalkState& state) {
    model = state.model;
    randomState = state.randomState;
}

// Whether two walks are in the same state to the bit. Fsave is left out: it
// is the literal trial's scratch copy, which the other methods do not need.
inline bool sameWalk(const WalkState& a, const WalkState& b) {
    const ModelState& x = a.model;
    const ModelState& y = b.model;
    const auto same = [](const auto& u, const auto& v) { return std::memcmp(&u, &v, sizeof u) == 0; };
    return a.randomState == b.randomState && same(x.Fcalc, y.Fcalc) && same(x.dFacc, y.dFacc) &&
           same(x.dFshow, y.dFshow) && same(x.G, y.G) && same(x.Gsum, y.Gsum) && same(x.noiseTerm, y.noiseTerm) &&
           same(x.dGlast, y.dGlast) && same(x.kTrial, y.kTrial) && same(x.Gtrial, y.Gtrial) && same(x.Pcur, y.Pcur) &&
           same(x.Ptrial, y.Ptrial) && same(x.chi2, y.chi2) && same(x.noiseCur, y.noiseCur) &&
           same(x.noiseTrial, y.noiseTrial) && same(x.sumQF, y.sumQF) && same(x.normCur, y.normCur) &&
           same(x.normTrial, y.normTrial) && same(x.Wsum, y.Wsum) && same(x.nAccepted, y.nAccepted) &&
           same(x.dG, y.dG) && same(x.thermalising, y.thermalising);
}
