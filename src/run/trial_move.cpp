#include "run/trial_move.h"

#include <cmath>
#include <cstdint>

#include "model/model_state.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/random.h"
#include "run/trial_steps.h"

namespace {

TrialMethod method = TrialMethod::tabulated;

}  // namespace

void useTrialMethod(TrialMethod chosen) { method = chosen; }

void prepareTrials() {
    if (method == TrialMethod::tabulated) prepareTabulatedTrials();
}

bool makeTrial() { return method == TrialMethod::tabulated ? makeTabulatedTrial() : makeLiteralTrial(); }

bool acceptTrial(double ratio) {
    if (!(ratio <= 1)) return true;
    const double p = std::pow(ratio, model.kappa);
    const double u = uniform01();
    return !(u >= p);
}

void installAcceptedState() {
    model.Pcur = model.Ptrial;
    model.noiseCur = model.noiseTrial;
    model.normCur = model.normTrial;
    model.nAccepted = model.nAccepted + 1;
    const int32_t k = model.kTrial;
    model.dGlast[k] = model.Gtrial - model.G[k];
    model.G[k] = model.Gtrial;
    accumulateAverage();
    commitNoise();
}
