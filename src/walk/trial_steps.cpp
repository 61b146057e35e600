#include "walk/trial_steps.h"

#include <cmath>
#include <cstdint>

#include "model/model_state.h"

namespace vexo {

bool acceptTrial(Calculation& calc, RandomGenerator& random, double ratio) {
    if (!(ratio <= 1)) return true;
    const double p = std::pow(ratio, calc.settings.kappa);
    const double u = uniform01(random);
    return !(u >= p);
}

bool acceptTrialSparingThePower(Calculation& calc, RandomGenerator& random, double ratio) {
    if (!(ratio <= 1)) return true;
    const double u = uniform01(random);
    // For 0 <= r <= 1, ln r <= r - 1, so r^kappa <= exp(-kappa*(1 - r)) <
    // exp(-11) < 1/32767, the smallest u above 0, whatever the rounding of
    // the product: the power would be below u. (A kappa that is not a
    // number fails the test.)
    if (u > 0 && ratio >= 0 && calc.settings.kappa * (1 - ratio) > 11) return false;
    const double p = std::pow(ratio, calc.settings.kappa);
    return !(u >= p);
}

void installAcceptedTerms(Calculation& calc) {
    calc.walk.Pcur = calc.walk.Ptrial;
    installAcceptedTermsOwingPcur(calc);
}

void installAcceptedTermsOwingPcur(Calculation& calc) {
    calc.walk.noiseCur = calc.walk.noiseTrial;
    calc.walk.normCur = calc.walk.normTrial;
    calc.walk.nAccepted = calc.walk.nAccepted + 1;
    const int32_t k = calc.walk.kTrial;
    calc.walk.dGlast[k] = calc.walk.Gtrial - calc.walk.G[k];
    calc.walk.G[k] = calc.walk.Gtrial;
}

}  // namespace vexo
