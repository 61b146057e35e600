#include "run/trial_move.h"

#include <cmath>
#include <cstdint>

#include "model/model_state.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/random.h"
#include "run/trial_steps.h"

namespace {

TrialMethod method = TrialMethod::lanes;

}  // namespace

void useTrialMethod(TrialMethod chosen) { method = chosen; }

void prepareTrials() {
    if (method == TrialMethod::tabulated) prepareTabulatedTrials();
    if (method == TrialMethod::lanes) prepareLanesTrials();
}

void dropTrialsAhead() { dropLanesAhead(); }

bool makeTrial() {
    if (method == TrialMethod::literal) return makeLiteralTrial();
    if (method == TrialMethod::tabulated) return makeTabulatedTrial();
    return makeLanesTrial();
}

bool acceptTrial(double ratio) {
    if (!(ratio <= 1)) return true;
    const double p = std::pow(ratio, model.kappa);
    const double u = uniform01();
    return !(u >= p);
}

bool acceptTrialSparingThePower(double ratio) {
    if (!(ratio <= 1)) return true;
    const double u = uniform01();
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

void installAcceptedState() {
    installAcceptedTerms();
    accumulateAverage();
    commitNoise();
}
