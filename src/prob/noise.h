#pragma once
#include <cstdint>

#include "model/model_state.h"
// The five-point smoothness ("noise") term of G(R).

namespace vexo {

double windowNoise(Calculation& calc, double p0, double p1, double p2, double p3, double p4);
// windowNoise with its two exponential weights given: e1 of |p2 - p0|, e2
// of |p4 - p2|.
double windowNoiseOfWeights(double p0, double p1, double p2, double p3, double p4, double e1, double e2);
// Fills noiseTerm[2..nG-2] and noiseTrial from G; returns the total.
double totalNoise(Calculation& calc);
// The noise with G[kTrial] replaced by Gtrial, from noiseCur and the at most
// five windows that contain kTrial; stores it in noiseTrial.
double trialNoise(Calculation& calc);
// Stores the window terms of the accepted state around kTrial.
void commitNoise(Calculation& calc);

// The same noise with two exponentials per trial instead of ten. The weight
// of points a and a + 2, guardedExp(calc, powS*|G[a+2] - G[a]|), is the e2 of the
// window centred at a and the e1 of the one centred at a + 2, and a move
// changes only the two weights of the pairs that contain it; the others
// come from weights[a], a = 0..nG-2, which describe the current G. Each use
// of an infinite weight owes the overflow line that its window's own
// exponential would owe, so the results and the lines are trialNoise's
// and commitNoise's.
void tabulatePairWeights(Calculation& calc, double weights[]);
// What trialNoiseOfPairWeights formed for a trial at kTrial with Gtrial
// (its bits): the two new weights, the weights its windows used and the
// windows, for commitNoiseOfPairWeights to install without forming them again.
struct TrialNoiseTerms {
    int32_t kTrial = -1;
    uint64_t Gtrial = 0;
    double w2 = 0;
    double w4 = 0;
    double used[7] = {};
    double windows[5] = {};
};
// trialNoise, from the weights of the current G; with `terms`, also what
// the commit of the same trial reuses.
double trialNoiseOfPairWeights(Calculation& calc, const double weights[], TrialNoiseTerms* terms = nullptr);
// A lower bound on what trialNoiseOfPairWeights would give, without its two
// exponentials, bounding the two weights that the trial changes from above
// by the ones it replaces; NaN where no bound is made: a weight that owes
// an overflow line, a large change of an exponent, a weight near the ends
// of the doubles. Changes nothing and owes no line.
double trialNoiseLowerBound(Calculation& calc, const double weights[]);
// commitNoise, from the weights, which then describe the new G; from the
// trial's terms where they are the same trial's (kTrial and Gtrial: G and
// the weights have not changed since), to the same bits and lines. The
// terms are used up.
void commitNoiseOfPairWeights(Calculation& calc, double weights[], TrialNoiseTerms* terms = nullptr);

}  // namespace vexo
