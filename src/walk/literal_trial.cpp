#include "walk/literal_trial.h"

#include <cstdint>

#include "model/model_state.h"
#include "model/transforms.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/probability.h"
#include "walk/trial_steps.h"

namespace vexo {

bool makeLiteralTrial(Calculation& calc, RandomGenerator& random) {
    proposeMove(calc, random);
    applyTrialToFcalc(calc);
    calc.walk.Ptrial = trialProbability(calc);
    const double ratio = calc.walk.Ptrial / calc.walk.Pcur;
    if (!acceptTrial(calc, random, ratio)) {
        restoreFcalc(calc);
        return false;
    }
    for (int32_t i = 0; i <= calc.data.nQ; ++i)
        calc.walk.dFacc[i] = (calc.walk.Fcalc[i] - calc.walk.Fsave[i]) + calc.walk.dFacc[i];
    installAcceptedTerms(calc);
    accumulateAverage(calc);
    commitNoise(calc);
    return true;
}

}  // namespace vexo
