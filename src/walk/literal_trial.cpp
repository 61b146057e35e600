#include "walk/literal_trial.h"

#include <cstdint>

#include "model/model_state.h"
#include "model/transforms.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/probability.h"
#include "walk/trial_steps.h"

namespace vexo {

bool makeLiteralTrial(RandomGenerator& random) {
    proposeMove(random);
    applyTrialToFcalc();
    model.Ptrial = trialProbability();
    const double ratio = model.Ptrial / model.Pcur;
    if (!acceptTrial(random, ratio)) {
        restoreFcalc();
        return false;
    }
    for (int32_t i = 0; i <= model.nQ; ++i) model.dFacc[i] = (model.Fcalc[i] - model.Fsave[i]) + model.dFacc[i];
    installAcceptedTerms();
    accumulateAverage();
    commitNoise();
    return true;
}

}  // namespace vexo
