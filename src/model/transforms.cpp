#include "model/transforms.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "model/model_state.h"

namespace vexo {

// Every sine argument below is a running sum: start and increment are formed
// once as products, each later argument is the previous one plus the
// increment. Forming them afresh as products would change the last bits of
// every result file, and so would reordering any of the sums.

namespace {

// Gstart[0..nG] = (2/pi) * trapezoid integral of X(Q) sin(Q R_i) dQ.
void transformToGstart(Calculation& calc, const double X[]) {
    const int32_t nG = calc.grid.nG;
    const int32_t nQ = calc.data.nQ;
    calc.walk.Gstart[0] = 0;
    calc.walk.Gstart[nG] = 0;

    const double w = calc.data.dQ / HALF_PI;
    const double da = calc.grid.dR * calc.data.Qmin;
    const double db = calc.grid.dR * calc.data.Qmax;
    const double ds = calc.grid.dR * calc.data.dQ;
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
        calc.walk.Gstart[i] = w * T;
        a = a + da;
        b = b + db;
        f = f + df;
        s = s + ds;
    }
}

// F[0..nQ] = trapezoid integral of Y(R) sin(Q_i R) dR; Y[0] and Y[nG] do
// not enter. With `store`, each sine goes there too, in the order taken.
void transformToF(const Calculation& calc, const double Y[], double F[], double* store = nullptr) {
    const int32_t nG = calc.grid.nG;
    const double dt = calc.data.dQ * calc.grid.dR;
    double t = calc.data.Qmin * calc.grid.dR;
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        double S = 0;
        double phi = t;
        for (int32_t j = 1; j < nG; ++j) {
            const double sine = std::sin(phi);
            if (store != nullptr) *store++ = sine;
            S = S + Y[j] * sine;
            phi = phi + t;
        }
        F[i] = calc.grid.dR * S;
        t = t + dt;
    }
}

// transformToF's sums with its stored sines.
void transformToFWith(const Calculation& calc, const double Y[], double F[], const double* sines) {
    const int32_t nG = calc.grid.nG;
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        double S = 0;
        for (int32_t j = 1; j < nG; ++j) S = S + Y[j] * *sines++;
        F[i] = calc.grid.dR * S;
    }
}

bool keptFor(const TransformSines& kept, const Calculation& calc) {
    return !kept.values.empty() && kept.nQ == calc.data.nQ && kept.nG == calc.grid.nG && kept.Qmin == calc.data.Qmin &&
           kept.dQ == calc.data.dQ && kept.dR == calc.grid.dR;
}

// Room for the sines of this grid within KEPT_TRANSFORM_BYTES, or none.
bool makeRoom(TransformSines& kept, const Calculation& calc) {
    kept = TransformSines{};
    if (calc.grid.nG < 2) return false;
    const std::size_t count =
        (static_cast<std::size_t>(calc.data.nQ) + 1) * (static_cast<std::size_t>(calc.grid.nG) - 1);
    if (count > KEPT_TRANSFORM_BYTES / sizeof(double)) return false;
    try {
        kept.values.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    kept.nQ = calc.data.nQ;
    kept.nG = calc.grid.nG;
    kept.Qmin = calc.data.Qmin;
    kept.dQ = calc.data.dQ;
    kept.dR = calc.grid.dR;
    return true;
}

}  // namespace

void transformFexpToGstart(Calculation& calc) { transformToGstart(calc, calc.data.Fexp); }

void transformFcalcToG(Calculation& calc) {
    transformToGstart(calc, calc.walk.Fcalc);
    for (int32_t i = 0; i <= calc.grid.nG; ++i) {
        calc.walk.G[i] = calc.walk.Gstart[i];
    }
}

void computeFcalc(Calculation& calc) { transformToF(calc, calc.walk.G, calc.walk.Fcalc); }

void computeFcalc(Calculation& calc, TransformSines& kept) {
    if (keptFor(kept, calc))
        transformToFWith(calc, calc.walk.G, calc.walk.Fcalc, kept.values.data());
    else
        transformToF(calc, calc.walk.G, calc.walk.Fcalc, makeRoom(kept, calc) ? kept.values.data() : nullptr);
}

std::vector<double> computeFcalcOfGavg(const Calculation& calc) {
    std::vector<double> F(static_cast<std::size_t>(calc.data.nQ) + 1);
    transformToF(calc, calc.walk.Gavg, F.data());
    return F;
}

void trialSineRow(const Calculation& calc, int32_t k, double row[]) {
    forEachTrialSine(calc, k, [row](int32_t i, double sine) { row[i] = sine; });
}

void applyTrialToFcalc(Calculation& calc) {
    const int32_t k = calc.walk.kTrial;
    const double A = calc.grid.dR * (calc.walk.Gtrial - calc.walk.G[k]);
    forEachTrialSine(calc, k, [&calc, A](int32_t i, double sine) {
        calc.walk.Fsave[i] = calc.walk.Fcalc[i];
        calc.walk.Fcalc[i] = calc.walk.Fcalc[i] + A * sine;
    });
}

void restoreFcalc(Calculation& calc) {
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        calc.walk.Fcalc[i] = calc.walk.Fsave[i];
    }
}

}  // namespace vexo
