#pragma once
// A Monte Carlo walk set up in the test's calculation, as startRun leaves a new run,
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
#include "test_calculation.h"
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
    resetCalculation();
    calc.data.nQ = grid.nQ;
    calc.data.Qmin = grid.Qmin;
    calc.data.Qmax = 12;
    calc.data.dQ = (calc.data.Qmax - calc.data.Qmin) / calc.data.nQ;
    double Q = calc.data.Qmin;
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        calc.data.Fexp[i] = syntheticF(Q, i, 0.01);
        Q = Q + calc.data.dQ;
    }
    calc.grid.nG = grid.nG;
    calc.grid.Rmax = 20;
    calc.grid.dR = calc.grid.Rmax / calc.grid.nG;
    calc.weights.lambda = 10;
    calc.weights.miu = 1;
    calc.weights.gamma = 1;
    calc.weights.delta = 1;
    calc.settings.kappa = 1000;
    calc.walk.dG = 0.02;
    // A long run, for which the bounded method's tables pay.
    calc.settings.NMCS = 1000000;
    calc.settings.powR = grid.powR;
    calc.settings.powS = 2;
    calc.settings.Rdown = 2.5;
    calc.settings.ro0 = 0.0213;
    calc.weights.sumQFtarget = -2 * PI * PI * calc.settings.ro0;

    transformFexpToGstart(calc);
    for (int32_t i = 0; i <= calc.grid.nG; ++i) calc.walk.G[i] = calc.walk.Gstart[i];
    calc.walk.thermalising = 1;
    if (grid.constrained) applyLowRConstraint(calc);
    computeFcalc(calc);
    normaliseWeights(calc);
    calc.walk.noiseCur = calc.walk.noiseTrial;
    calc.walk.Wsum = calc.walk.Pcur;
    for (int32_t i = 0; i <= calc.grid.nG; ++i) calc.walk.Gsum[i] = calc.walk.Pcur * calc.walk.G[i];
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
struct SavedWalk {
    Calculation calc;
    PassCache cache;
};

// On the heap: a calculation is over a megabyte.
inline std::unique_ptr<SavedWalk> saveWalk(const PassCache& cache) {
    auto state = std::make_unique<SavedWalk>();
    state->calc = calc;
    state->cache = cache;
    return state;
}

// The calculation and the generator; the rest of a cache is its method's,
// made anew by prepareTrials.
inline void restoreWalk(const SavedWalk& state, PassCache& cache) {
    calc = state.calc;
    cache.random = state.cache.random;
}

// The bytes of `object` from `first` to its end.
template <class Object, class Field>
bool sameBytesFrom(const Object& x, const Object& y, const Field Object::*first) {
    const auto offset =
        static_cast<std::size_t>(reinterpret_cast<const char*>(&(x.*first)) - reinterpret_cast<const char*>(&x));
    return std::memcmp(&(x.*first), &(y.*first), sizeof(Object) - offset) == 0;
}

// Whether two calculations hold the same bits in every field (a NaN equals
// a NaN of the same bits, and -0 differs from +0), a field added later
// included. The names are compared as text; the bytes from the first field
// after them to the end are compared whole. Their padding is zero: every
// Calculation here starts zero-initialised (static, or made by
// make_unique<Calculation>()) and is only assigned to, which copies fields,
// not padding.
inline bool sameBits(const Calculation& x, const Calculation& y) {
    static_assert(offsetof(Settings, Name_of_temp_GR_file) + sizeof(std::string) <= offsetof(Settings, dR));
    static_assert(offsetof(Calculation, settings) == 0 && offsetof(Calculation, data) >= sizeof(Settings));
    return x.settings.Name_of_input_file == y.settings.Name_of_input_file &&
           x.settings.Name_of_temp_GR_file == y.settings.Name_of_temp_GR_file &&
           sameBytesFrom(x.settings, y.settings, &Settings::dR) && sameBytesFrom(x, y, &Calculation::data);
}

// Whether two walks, made with any methods, are in the same state: every
// field of the calculation, bit for bit, and the generator. Fsave is set
// aside: it is the literal trial's scratch copy, which the other methods do
// not need.
inline bool sameWalk(const SavedWalk& a, const SavedWalk& b) {
    // Made zero, then assigned: a copy made on fresh memory leaves its
    // padding as the memory was.
    auto x = std::make_unique<Calculation>();
    auto y = std::make_unique<Calculation>();
    *x = a.calc;
    *y = b.calc;
    std::fill(std::begin(x->walk.Fsave), std::end(x->walk.Fsave), 0.0);
    std::fill(std::begin(y->walk.Fsave), std::end(y->walk.Fsave), 0.0);
    return sameBits(*x, *y) && a.cache.random == b.cache.random;
}

}  // namespace vexo
