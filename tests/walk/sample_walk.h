#pragma once
// A Monte Carlo walk set up in the process, as startRun leaves a new run,
// for making trials one by one with any method and comparing the states
// they lead to (the trials never reach the console).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "model/model_state.h"
#include "model/transforms.h"
#include "prob/moves.h"
#include "prob/probability.h"
#include "synthetic_fq.h"
#include "walk/pass_cache.h"

namespace vexo {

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
    model.nQ = grid.nQ;
    model.Qmin = grid.Qmin;
    model.Qmax = 12;
    model.dQ = (model.Qmax - model.Qmin) / model.nQ;
    double Q = model.Qmin;
    for (int32_t i = 0; i <= model.nQ; ++i) {
        model.Fexp[i] = syntheticF(Q, i, 0.01);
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
    // A long run, for which the bounded method's tables pay.
    model.NMCS = 1000000;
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
    normaliseWeights();
    model.noiseCur = model.noiseTrial;
    model.Wsum = model.Pcur;
    for (int32_t i = 0; i <= model.nG; ++i) model.Gsum[i] = model.Pcur * model.G[i];
}

// On the heap: a pass cache holds tables of MAX_POINTS.
inline std::unique_ptr<PassCache> passCacheFor(TrialMethod method,
                                               LaneInstructions instructions = bestLaneInstructions(),
                                               std::size_t sineBudget = DEFAULT_TRIAL_SINE_BUDGET) {
    auto cache = std::make_unique<PassCache>();
    cache->method = method;
    cache->instructions = instructions;
    cache->tables.budget = sineBudget;
    return cache;
}

// The walk's whole state.
struct WalkState {
    ModelState model;
    PassCache cache;
};

// On the heap: a ModelState is over a megabyte.
inline std::unique_ptr<WalkState> saveWalk(const PassCache& cache) {
    auto state = std::make_unique<WalkState>();
    state->model = model;
    state->cache = cache;
    return state;
}

// The model and the generator; the rest of a cache is its method's, made
// anew by prepareTrials.
inline void restoreWalk(const WalkState& state, PassCache& cache) {
    model = state.model;
    cache.random = state.cache.random;
}

// Whether two models hold the same bits in every field (a NaN equals a
// NaN of the same bits, and -0 differs from +0), a field added later
// included. The names are compared as text; the bytes from the first field
// after them to the end are compared whole. Their padding is zero: every
// ModelState here starts zero-initialised (static, or made by
// make_unique<ModelState>()) and is only assigned to, which copies fields,
// not padding.
inline bool sameBits(const ModelState& x, const ModelState& y) {
    static_assert(offsetof(ModelState, Name_of_temp_GR_file) + sizeof(std::string) <= offsetof(ModelState, dR));
    const auto bytesAfterNames = [](const ModelState& m) { return reinterpret_cast<const char*>(&m.dR); };
    const std::size_t length =
        sizeof(ModelState) - static_cast<std::size_t>(bytesAfterNames(x) - reinterpret_cast<const char*>(&x));
    return x.Name_of_input_file == y.Name_of_input_file && x.Name_of_temp_GR_file == y.Name_of_temp_GR_file &&
           std::memcmp(bytesAfterNames(x), bytesAfterNames(y), length) == 0;
}

// Whether two walks, made with any methods, are in the same state: every
// field of the model, bit for bit, and the generator. Fsave is set aside: it
// is the literal trial's scratch copy, which the other methods do not need.
inline bool sameWalk(const WalkState& a, const WalkState& b) {
    auto x = std::make_unique<ModelState>();
    auto y = std::make_unique<ModelState>();
    *x = a.model;
    *y = b.model;
    std::fill(std::begin(x->Fsave), std::end(x->Fsave), 0.0);
    std::fill(std::begin(y->Fsave), std::end(y->Fsave), 0.0);
    return sameBits(*x, *y) && a.cache.random == b.cache.random;
}

}  // namespace vexo
