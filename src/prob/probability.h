#pragma once
// The energy terms of a state, its probability exp(-E), and the one-time
// scaling of the four weights. The terms of the state in the calculation (chi2Q,
// sumRuleQ, normOfG, normOfTrial) are returned and change nothing; the
// probabilities store the trial's terms in the calculation, which accepting it
// installs.

#include <cmath>

#include "model/model_state.h"
#include "prob/elementwise.h"
#include "vexo/report.h"

namespace vexo {

// -2*pi*pi, the divisor that turns sumQF into the density, and the factor
// that turns the density into the Q sum rule's target.
constexpr double DENSITY_DIVISOR = (PI * -2) * PI;

// The start state's probability after normaliseWeights: -ln of it is L.
constexpr double START_PROBABILITY = 9.999999999999998e-201;
constexpr double START_ENERGY = 460.51701859880916;

// The four terms of the energy with the weights as they stand, and their
// sum, added left to right in this order. Every energy of the walk is formed
// here: the order is part of the results. T is a double, or a register of
// them for the bounds of several trials at once (prob/elementwise.h).
template <class T>
struct EnergyTermsOf {
    T misfit;   // lambda * chi2
    T noise;    // miu * noise
    T sumRule;  // gamma * |sumQF - sumQFtarget|
    T norm;     // delta * |norm + 1|

    void totalInto(T& E) const {
        E = misfit;
        E = E + noise;
        E = E + sumRule;
        E = E + norm;
    }
    T total() const {
        T E;
        totalInto(E);
        return E;
    }
};
using EnergyTerms = EnergyTermsOf<double>;

// Inline: the bounds of every trial form it.
template <class T>
[[gnu::always_inline]] inline void energyTermsInto(const Calculation& calc, const T& chi2, const T& noise,
                                                   const T& sumQF, const T& norm, EnergyTermsOf<T>& terms) {
    terms.misfit = calc.weights.lambda * chi2;
    terms.noise = calc.weights.miu * noise;
    absInto(sumQF - calc.weights.sumQFtarget, terms.sumRule);
    terms.sumRule = calc.weights.gamma * terms.sumRule;
    absInto(norm + 1.0, terms.norm);
    terms.norm = calc.weights.delta * terms.norm;
}

inline EnergyTerms energyTerms(const Calculation& calc, double chi2, double noise, double sumQF, double norm) {
    EnergyTerms terms;
    energyTermsInto(calc, chi2, noise, sumQF, norm, terms);
    return terms;
}

double chi2Q(const Calculation& calc);
double sumRuleQ(const Calculation& calc);
double normOfG(const Calculation& calc);
// The norm with G[kTrial] replaced by Gtrial, from normCur.
double normOfTrial(const Calculation& calc);
// Stores chi2, sumQF, noiseTrial and normTrial of the trial.
double trialProbability(Calculation& calc);
// trialProbability for a trial whose chi2 and sumQF are already in the calculation
// (a pass that forms them in its own sweep over the Q points).
double trialProbabilityOfFit(Calculation& calc);
// trialProbabilityOfFit for a trial whose noise is in the calculation as well
// (noiseTrial, from trialNoiseOfPairWeights).
double trialProbabilityOfFitAndNoise(Calculation& calc);
// The start state's energy with the weights as they stand (stores chi2,
// noiseTerm, noiseTrial, sumQF and normCur).
double startEnergy(Calculation& calc);
// Scales lambda, miu, gamma and delta so that the start state's energy is
// START_ENERGY and stores the start state's probability in Pcur. A start
// energy that is zero or not finite cannot be scaled: it is refused, naming
// the four weights.
Report normaliseWeights(Calculation& calc);

}  // namespace vexo
