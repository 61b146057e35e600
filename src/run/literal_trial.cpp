#include <cstdint>

#include "model/model_state.h"
#include "model/transforms.h"
#include "prob/moves.h"
#include "prob/probability.h"
#include "run/trial_steps.h"

// The trial as the loop first made it, operation by operation: the
// reference that the tabulated trial must match to the bit.
bool makeLiteralTrial() {
    proposeMove();
    applyTrialToFcalc();
    model.Ptrial = trialProbability();
    const double ratio = model.Ptrial / model.Pcur;
    if (!acceptTrial(ratio)) {
        restoreFcalc();
        return false;
    }
    for (int32_t i = 0; i <= model.nQ; ++i) model.dFacc[i] = (model.Fcalc[i] - model.Fsave[i]) + model.dFacc[i];
    installAcceptedState();
    return true;
}
