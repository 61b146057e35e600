#pragma once
// The energy terms of a state, its probability exp(-E), and the one-time
// scaling of the four weights. The terms of the state in `model` (chi2Q,
// sumRuleQ, normOfG, normOfTrial) are returned and change nothing; the
// probabilities store the trial's terms in `model`, which accepting it
// installs.

#include <cmath>

#include "model/model_state.h"
#include "vexo/report.h"

namespace vexo {

// The start state's probability after normaliseWeights: -ln of it is L.
constexpr double START_PROBABILITY = 9.999999999999998e-201;
constexpr double START_ENERGY = 460.51701859880916;

// The four terms of the energy with the weights as they stand, and their
// sum, added left to right in this order. Every energy of the walk is formed
// here: the order is part of the results.
struct EnergyTerms {
    double misfit;   // lambda * chi2
    double noise;    // miu * noise
    double sumRule;  // gamma * |sumQF - sumQFtarget|
    double norm;     // delta * |norm + 1|

    double total() const {
        double E = misfit;
        E = E + noise;
        E = E + sumRule;
        E = E + norm;
        return E;
    }
};

// Inline: the bounds of every trial form it.
inline EnergyTerms energyTerms(double chi2, double noise, double sumQF, double norm) {
    return {model.lambda * chi2, model.miu * noise, model.gamma * std::fabs(sumQF - model.sumQFtarget),
            model.delta * std::fabs(norm + 1)};
}

double chi2Q();
double sumRuleQ();
double normOfG();
// The norm with G[kTrial] replaced by Gtrial, from normCur.
double normOfTrial();
// Stores chi2, sumQF, noiseTrial and normTrial of the trial.
double trialProbability();
// trialProbability for a trial whose chi2 and sumQF are already in `model`
// (a pass that forms them in its own sweep over the Q points).
double trialProbabilityOfFit();
// trialProbabilityOfFit for a trial whose noise is in `model` as well
// (noiseTrial, from trialNoiseOfPairWeights).
double trialProbabilityOfFitAndNoise();
// The start state's energy with the weights as they stand (stores chi2,
// noiseTerm, noiseTrial, sumQF and normCur).
double startEnergy();
// Scales lambda, miu, gamma and delta so that the start state's energy is
// START_ENERGY and stores the start state's probability in Pcur. A start
// energy that is zero or not finite cannot be scaled: it is refused, naming
// the four weights.
Report normaliseWeights();

}  // namespace vexo
