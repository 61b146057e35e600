#include "prob/probability.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/model_state.h"
#include "prob/exponential.h"
#include "prob/noise.h"

namespace vexo {

// Q and R advance by repeated addition: the order is part of the results.

double chi2Q() {
    double Q = model.Qmin;
    double sum = 0;
    for (int32_t i = 0; i <= model.nQ; ++i) {
        // F(0) = 0 whatever S(0) is: the point carries no information, and
        // dividing by it would make every energy of the run undefined.
        if (Q != 0) {
            const double d = (model.Fexp[i] - model.Fcalc[i]) / Q;
            sum = sum + d * d;
        }
        Q = Q + model.dQ;
    }
    return sum;
}

double sumRuleQ() {
    const int32_t nQ = model.nQ;
    double s = 0.5 * (model.Qmax * model.Fcalc[nQ] + model.Qmin * model.Fcalc[0]);
    double Q = model.Qmin + model.dQ;
    for (int32_t i = 1; i < nQ; ++i) {
        s = s + Q * model.Fcalc[i];
        Q = Q + model.dQ;
    }
    return s * model.dQ;
}

double normOfG() {
    double s = 0;
    double R = model.dR;
    for (int32_t i = 1; i < model.nG; ++i) {
        s = s + model.G[i] * R;
        R = R + model.dR;
    }
    return s * model.dR;
}

double normOfTrial() {
    const int32_t k = model.kTrial;
    return ((model.Gtrial - model.G[k]) * model.dR) * model.dR * k + model.normCur;
}

double trialProbability() {
    model.chi2 = chi2Q();
    model.sumQF = sumRuleQ();
    return trialProbabilityOfFit();
}

double trialProbabilityOfFit() {
    trialNoise();
    return trialProbabilityOfFitAndNoise();
}

double trialProbabilityOfFitAndNoise() {
    model.normTrial = normOfTrial();
    return guardedExp(-energyTerms(model.chi2, model.noiseTrial, model.sumQF, model.normTrial).total());
}

double startEnergy() {
    model.chi2 = chi2Q();
    const double noise = totalNoise();
    model.sumQF = sumRuleQ();
    model.normCur = normOfG();
    return energyTerms(model.chi2, noise, model.sumQF, model.normCur).total();
}

namespace {

// The general number format of the console stream (printf's %.6g), in the C
// locale whatever locale the console has set.
std::string general(double value) {
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, end.ptr);
}

Report startEnergyRefusal(double E0) {
    return refusalOf({"The weights lambda = " + general(model.lambda) + ", miu = " + general(model.miu) +
                          ", gamma = " + general(model.gamma) + ", delta = " + general(model.delta) +
                          " give the start state an energy of " + general(E0) + " (it must be positive and finite) !",
                      ""});
}

}  // namespace

Report normaliseWeights() {
    const double E0 = startEnergy();
    if (E0 == 0 || !std::isfinite(E0)) return startEnergyRefusal(E0);
    const double L = -std::log(START_PROBABILITY);
    const double f = L / E0;
    model.lambda = model.lambda * f;
    model.miu = model.miu * f;
    model.gamma = model.gamma * f;
    model.delta = model.delta * f;
    model.Pcur = guardedExp(-(E0 * f));
    return {};
}

}  // namespace vexo
