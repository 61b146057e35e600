#include <cstdint>
#include <cstring>

#include "model/model_state.h"
#include "model/trial_tables.h"
#include "prob/moves.h"
#include "prob/probability.h"
#include "run/trial_steps.h"

namespace {

// The F(Q) of the trial state. Fcalc keeps the current state's until the
// move is accepted, so a rejected move has nothing to restore.
double Ftrial[MAX_POINTS];

// One term of chi2Q; Q = 0 carries no information and is left out, as there.
double addMisfit(double sum, double Fexp, double F, double Q) {
    if (Q == 0) return sum;
    const double d = (Fexp - F) / Q;
    return sum + d * d;
}

// Two neighbouring points in one SSE register. Each lane is rounded as the
// same operation on one double would be (IEEE arithmetic is exact per
// element), so pairs only halve the cost of the divisions; the sums stay
// scalar and in order.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));
using PairMask = int64_t __attribute__((vector_size(2 * sizeof(double))));

Pair loadPair(const double* p) {
    Pair pair;
    std::memcpy(&pair, p, sizeof pair);
    return pair;
}

// d*d, or +0 where Q = 0 (where d is not a number): adding +0 to the chi2
// sum, which starts at +0 and never decreases, changes no bit, so this is
// addMisfit without a branch.
Pair misfitSquares(Pair d, Pair Q) { return reinterpret_cast<Pair>(reinterpret_cast<PairMask>(d * d) & (Q != 0)); }

// Ftrial[i] = Fcalc[i] + A*sin(phi_i), with chi2Q and sumRuleQ of it, in
// one sweep. Each sum is added in its own order: chi2 from point 0 up, the
// sum rule from its two end points and then the interior from point 1 up,
// so both end values are formed first.
void sweepTrialFcalc(const double sines[], double A) {
    const int32_t nQ = model.nQ;
    const double* Fcalc = model.Fcalc;
    const double* Fexp = model.Fexp;
    const double* Q = runningQ();

    Ftrial[0] = Fcalc[0] + A * sines[0];
    Ftrial[nQ] = Fcalc[nQ] + A * sines[nQ];
    double chi2 = addMisfit(0, Fexp[0], Ftrial[0], Q[0]);
    double s = 0.5 * (model.Qmax * Ftrial[nQ] + model.Qmin * Ftrial[0]);
    int32_t i = 1;
    const Pair A2 = {A, A};
    for (; i + 1 < nQ; i += 2) {
        const Pair F = loadPair(&Fcalc[i]) + A2 * loadPair(&sines[i]);
        std::memcpy(&Ftrial[i], &F, sizeof F);
        const Pair Qi = loadPair(&Q[i]);
        const Pair d = (loadPair(&Fexp[i]) - F) / Qi;
        const Pair squares = misfitSquares(d, Qi);
        const Pair QF = Qi * F;
        chi2 = chi2 + squares[0];
        chi2 = chi2 + squares[1];
        s = s + QF[0];
        s = s + QF[1];
    }
    for (; i < nQ; ++i) {
        const double F = Fcalc[i] + A * sines[i];
        Ftrial[i] = F;
        chi2 = addMisfit(chi2, Fexp[i], F, Q[i]);
        s = s + Q[i] * F;
    }
    if (nQ > 0) chi2 = addMisfit(chi2, Fexp[nQ], Ftrial[nQ], Q[nQ]);
    model.chi2 = chi2;
    model.sumQF = s * model.dQ;
}

// dFacc gains the change that the literal trial forms as Fcalc - Fsave.
void installTrialFcalc() {
    for (int32_t i = 0; i <= model.nQ; ++i) {
        model.dFacc[i] = (Ftrial[i] - model.Fcalc[i]) + model.dFacc[i];
        model.Fcalc[i] = Ftrial[i];
    }
}

}  // namespace

void prepareTabulatedTrials() { tabulateTrialTables(model.nLow + 1, model.nG - 1); }

bool makeTabulatedTrial() {
    proposeMoveWithStepFactors(trialStepFactors());
    const int32_t k = model.kTrial;
    sweepTrialFcalc(trialSines(k), model.dR * (model.Gtrial - model.G[k]));
    model.Ptrial = trialProbabilityOfFit();
    const double ratio = model.Ptrial / model.Pcur;
    if (!acceptTrial(ratio)) return false;
    installTrialFcalc();
    installAcceptedState();
    return true;
}
