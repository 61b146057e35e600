#include "walk/trial_steps.h"

#include <cmath>
#include <cstdint>

#include "model/model_state.h"

namespace vexo {

bool acceptTrial(RandomGenerator& random, double ratio) {
    if (!(ratio <= 1)) return true;
    const double p = std::pow(ratio, model.kappa);
    const double u = uniform01(random);
    return !(u >= p);
}

bool acceptTrialSparingThePower(RandomGenerator& random, double ratio) {
    if (!(ratio <= 1)) return true;
    const double u = uniform01(random);
    // For 0 <= r <= 1, ln r <= r - 1, so r^kappa <= exp(-kappa*(1 - r)) <
    // exp(-11) < 1/32767, the smallest u above 0, whatever the rounding of
    // the product: the power would be below u. (A kappa that is not a
    // number fails the test.)
    if (u > 0 && ratio >= 0 && model.kappa * (1 - ratio) > 11) return false;
    const double p = std::pow(ratio, model.kappa);
    return !(u >= p);
}

void installAcceptedTerms() {
    model.Pcur = model.Ptrial;
    model.noiseCur = model.noiseTrial;
    model.normCur = model.normTrial;
    model.nAccepted = model.nAccepted + 1;
    const int32_t k = model.kTrial;
    model.dGlast[k] = model.Gtrial - model.G[k];
    model.G[k] = model.Gtrial;
}

}  // namespace vexo
