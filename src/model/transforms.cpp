#include "model/transforms.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/model_state.h"

namespace vexo {

// Every sine argument below is a running sum: start and increment are formed
// once as products, each later argument is the previous one plus the
// increment. Forming them afresh as products would change the last bits of
// every result file, and so would reordering any of the sums.

namespace {

// Gstart[0..nG] = (2/pi) * trapezoid integral of X(Q) sin(Q R_i) dQ.
void transformToGstart(const double X[]) {
    const int32_t nG = model.nG;
    const int32_t nQ = model.nQ;
    model.Gstart[0] = 0;
    model.Gstart[nG] = 0;

    const double w = model.dQ / HALF_PI;
    const double da = model.dR * model.Qmin;
    const double db = model.dR * model.Qmax;
    const double ds = model.dR * model.dQ;
    const double df = da + ds;
    double a = da;
    double b = db;
    double f = df;
    double s = ds;

    // The end points at half weight, without touching X.
    const double firstHalf = X[0] / 2;
    const double lastHalf = X[nQ] / 2;
    for (int32_t i = 1; i < nG; ++i) {
        double T = std::sin(a) * firstHalf + std::sin(b) * lastHalf;
        double phi = f;
        for (int32_t j = 1; j < nQ; ++j) {
            T = T + X[j] * std::sin(phi);
            phi = phi + s;
        }
        model.Gstart[i] = w * T;
        a = a + da;
        b = b + db;
        f = f + df;
        s = s + ds;
    }
}

// F[0..nQ] = trapezoid integral of Y(R) sin(Q_i R) dR; Y[0] and Y[nG] do
// not enter.
void transformToF(const double Y[], double F[]) {
    const int32_t nG = model.nG;
    const double dt = model.dQ * model.dR;
    double t = model.Qmin * model.dR;
    for (int32_t i = 0; i <= model.nQ; ++i) {
        double S = 0;
        double phi = t;
        for (int32_t j = 1; j < nG; ++j) {
            S = S + Y[j] * std::sin(phi);
            phi = phi + t;
        }
        F[i] = model.dR * S;
        t = t + dt;
    }
}

}  // namespace

void transformFexpToGstart() { transformToGstart(model.Fexp); }

void transformFcalcToG() {
    transformToGstart(model.Fcalc);
    for (int32_t i = 0; i <= model.nG; ++i) {
        model.G[i] = model.Gstart[i];
    }
}

void computeFcalc() { transformToF(model.G, model.Fcalc); }

std::vector<double> computeFcalcOfGavg() {
    std::vector<double> F(static_cast<std::size_t>(model.nQ) + 1);
    transformToF(model.Gavg, F.data());
    return F;
}

void trialSineRow(int32_t k, double row[]) {
    forEachTrialSine(k, [row](int32_t i, double sine) { row[i] = sine; });
}

void applyTrialToFcalc() {
    const int32_t k = model.kTrial;
    const double A = model.dR * (model.Gtrial - model.G[k]);
    forEachTrialSine(k, [A](int32_t i, double sine) {
        model.Fsave[i] = model.Fcalc[i];
        model.Fcalc[i] = model.Fcalc[i] + A * sine;
    });
}

void restoreFcalc() {
    for (int32_t i = 0; i <= model.nQ; ++i) {
        model.Fcalc[i] = model.Fsave[i];
    }
}

}  // namespace vexo
