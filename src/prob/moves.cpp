#include "prob/moves.h"

#include <algorithm>
#include <cmath>

#include "model/model_state.h"
#include "prob/random.h"

namespace vexo {

namespace {

// The first draw chooses the point.
void drawPoint(RandomGenerator& random) {
    const int32_t first = firstMovingPoint();
    const int32_t n = model.nG - 1 - first;
    const int32_t r = nextRandom(random);
    // In double and truncated: this picks nG - 1 only for r = 32767.
    const double position = (static_cast<double>(r) * n) * RANDOM_SCALE + first;
    model.kTrial = static_cast<int32_t>(position);
}

// The second draw chooses the change; stepFactor is pow(kTrial*dR, powR).
void drawValue(RandomGenerator& random, double stepFactor) {
    const double u = uniform01(random);
    model.Gtrial = ((stepFactor * model.dG) * (2 * u - 1)) + model.G[model.kTrial];
}

}  // namespace

void proposeMove(RandomGenerator& random) {
    drawPoint(random);
    drawValue(random, std::pow(model.kTrial * model.dR, model.powR));
}

void proposeMoveWithStepFactors(RandomGenerator& random, const double stepFactor[]) {
    drawPoint(random);
    drawValue(random, stepFactor[model.kTrial]);
}

int32_t firstMovingPoint() { return std::max(model.nLow, 1); }

int32_t lowRPointCount() {
    // An Rdown on a grid point is fixed even when the quotient rounds just
    // below the integer (2.8 / 0.05 is 55.99999999999999).
    const double lastFixed = std::floor(model.Rdown / model.dR + 1e-9);
    // The upper bound leaves room for the + 1; a NaN fails both comparisons.
    if (!(lastFixed >= INT32_MIN && lastFixed <= INT32_MAX - 1)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(lastFixed) + 1;
}

void applyLowRConstraint() {
    const int32_t count = lowRPointCount();
    if (count > 0) {
        const double a = (PI * -4) * model.ro0;
        // Start-up refuses an Rdown beyond the grid; this bound only guards
        // the array.
        const int32_t end = std::min(count, MAX_POINTS);
        for (int32_t i = 0; i < end; ++i) {
            model.G[i] = (i * a) * model.dR;
        }
    }
    model.nLow = count;
}

void accumulateAverage() {
    for (int32_t i = 0; i <= model.nG; ++i) {
        model.Gsum[i] = model.Pcur * model.G[i] + model.Gsum[i];
    }
    model.Wsum = model.Pcur + model.Wsum;
}

}  // namespace vexo
