#include "prob/moves.h"

#include <algorithm>
#include <cmath>

#include "model/model_state.h"
#include "prob/random.h"

namespace vexo {

void proposeMove(Calculation& calc, RandomGenerator& random) {
    const int32_t k = drawPoint(calc, random);
    calc.walk.kTrial = k;
    calc.walk.Gtrial = drawValue(calc, random, k, std::pow(k * calc.grid.dR, calc.settings.powR));
}

void proposeMoveWithStepFactors(Calculation& calc, RandomGenerator& random, const double stepFactor[]) {
    const Proposal proposal = proposalWithStepFactors(calc, random, stepFactor);
    calc.walk.kTrial = proposal.k;
    calc.walk.Gtrial = proposal.Gtrial;
}

int32_t lowRPointCount(const Calculation& calc) {
    // An Rdown on a grid point is fixed even when the quotient rounds just
    // below the integer (2.8 / 0.05 is 55.99999999999999).
    const double lastFixed = std::floor(calc.settings.Rdown / calc.grid.dR + 1e-9);
    // The upper bound leaves room for the + 1; a NaN fails both comparisons.
    if (!(lastFixed >= INT32_MIN && lastFixed <= INT32_MAX - 1)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(lastFixed) + 1;
}

void applyLowRConstraint(Calculation& calc) {
    const int32_t count = lowRPointCount(calc);
    if (count > 0) {
        const double a = (PI * -4) * calc.settings.ro0;
        // Start-up refuses an Rdown beyond the grid; this bound only guards
        // the array.
        const int32_t end = std::min(count, MAX_POINTS);
        for (int32_t i = 0; i < end; ++i) {
            calc.walk.G[i] = (i * a) * calc.grid.dR;
        }
    }
    calc.walk.nLow = count;
}

void accumulateAverage(Calculation& calc) {
    for (int32_t i = 0; i <= calc.grid.nG; ++i) {
        calc.walk.Gsum[i] = calc.walk.Pcur * calc.walk.G[i] + calc.walk.Gsum[i];
    }
    calc.walk.Wsum = calc.walk.Pcur + calc.walk.Wsum;
}

}  // namespace vexo
