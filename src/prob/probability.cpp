/*
 * Combines misfit, noise, Q sum rule and norm into an energy, and that into a probability. The
 * three trial functions form a chain that hands its terms on through calc.walk, so a caller
 * entering further down must already have stored what the skipped stages store. normaliseWeights
 * belongs before the first trial: through startEnergy it sets the normCur that normOfTrial builds
 * on.
 */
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

double chi2Q(const Calculation& calc) {
    double Q = calc.data.Qmin;
    double sum = 0;
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        // F(0) = 0 whatever S(0) is: the point carries no information, and
        // dividing by it would make every energy of the run undefined.
        if (Q != 0) {
            const double d = (calc.data.Fexp[i] - calc.walk.Fcalc[i]) / Q;
            sum = sum + d * d;
        }
        // Outside the test, so that Q keeps step with i after a skipped point.
        Q = Q + calc.data.dQ;
    }
    return sum;
}

double sumRuleQ(const Calculation& calc) {
    const int32_t nQ = calc.data.nQ;
    // Trapezoidal rule: the two end points count half, the nQ - 1 inner points fully, and dQ is
    // multiplied in once at the end.
    double s = 0.5 * (calc.data.Qmax * calc.walk.Fcalc[nQ] + calc.data.Qmin * calc.walk.Fcalc[0]);
    double Q = calc.data.Qmin + calc.data.dQ;
    for (int32_t i = 1; i < nQ; ++i) {
        s = s + Q * calc.walk.Fcalc[i];
        Q = Q + calc.data.dQ;
    }
    return s * calc.data.dQ;
}

double normOfG(const Calculation& calc) {
    double s = 0;
    double R = calc.grid.dR;
    for (int32_t i = 1; i < calc.grid.nG; ++i) {
        s = s + calc.walk.G[i] * R;
        R = R + calc.grid.dR;
    }
    return s * calc.grid.dR;
}

double normOfTrial(const Calculation& calc) {
    const int32_t k = calc.walk.kTrial;
    // Only term k of normOfG's sum changes, and its R is k * dR. With dR = 0.1, k = 5 and G raised
    // by 2, the norm grows by 2 * 0.1 * 0.1 * 5 = 0.1. normCur must belong to the current G.
    return ((calc.walk.Gtrial - calc.walk.G[k]) * calc.grid.dR) * calc.grid.dR * k + calc.walk.normCur;
}

double trialProbability(Calculation& calc) {
    calc.walk.chi2 = chi2Q(calc);
    calc.walk.sumQF = sumRuleQ(calc);
    return trialProbabilityOfFit(calc);
}

double trialProbabilityOfFit(Calculation& calc) {
    trialNoise(calc);
    return trialProbabilityOfFitAndNoise(calc);
}

double trialProbabilityOfFitAndNoise(Calculation& calc) {
    calc.walk.normTrial = normOfTrial(calc);
    return guardedExp(
        calc, -energyTerms(calc, calc.walk.chi2, calc.walk.noiseTrial, calc.walk.sumQF, calc.walk.normTrial).total());
}

double startEnergy(Calculation& calc) {
    calc.walk.chi2 = chi2Q(calc);
    const double noise = totalNoise(calc);
    calc.walk.sumQF = sumRuleQ(calc);
    calc.walk.normCur = normOfG(calc);
    return energyTerms(calc, calc.walk.chi2, noise, calc.walk.sumQF, calc.walk.normCur).total();
}

namespace {

// The general number format of the console stream (printf's %.6g), in the C
// locale whatever locale the console has set.
std::string general(double value) {
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(text, end.ptr);
}

Report startEnergyRefusal(Calculation& calc, double E0) {
    return refusalOf({"The weights lambda = " + general(calc.weights.lambda) + ", miu = " + general(calc.weights.miu) +
                          ", gamma = " + general(calc.weights.gamma) + ", delta = " + general(calc.weights.delta) +
                          " give the start state an energy of " + general(E0) + " (it must be positive and finite) !",
                      ""});
}

}  // namespace

Report normaliseWeights(Calculation& calc) {
    const double E0 = startEnergy(calc);
    // Returns before the weights are touched: a zero energy has no finite f.
    if (E0 == 0 || !std::isfinite(E0)) return startEnergyRefusal(calc, E0);
    const double L = -std::log(START_PROBABILITY);
    // Every energy term is proportional to its weight, so one common factor scales the total: E0 =
    // 921.034 gives f = 0.5.
    const double f = L / E0;
    calc.weights.lambda = calc.weights.lambda * f;
    calc.weights.miu = calc.weights.miu * f;
    calc.weights.gamma = calc.weights.gamma * f;
    calc.weights.delta = calc.weights.delta * f;
    calc.walk.Pcur = guardedExp(calc, -(E0 * f));
    return {};
}

}  // namespace vexo
