#include "prob/noise.h"

#include <cmath>
#include <cstdint>

#include "model/model_state.h"
#include "prob/exponential.h"

double windowNoise(double p0, double p1, double p2, double p3, double p4) {
    const double A = std::fabs((((16 * p1 - p0) - 30 * p2) + 16 * p3) - p4);
    const double e1 = guardedExp(model.powS * std::fabs(p2 - p0));
    const double e2 = guardedExp(model.powS * std::fabs(p4 - p2));
    return A * A / (e2 + e1);
}

namespace {

double windowAt(int32_t j) {
    const double* G = model.G;
    return windowNoise(G[j - 2], G[j - 1], G[j], G[j + 1], G[j + 2]);
}

// The window centred at j with Gtrial in place of G[kTrial].
double trialWindowAt(int32_t j) {
    double p[5];
    for (int32_t q = 0; q < 5; ++q) {
        const int32_t i = j - 2 + q;
        p[q] = i == model.kTrial ? model.Gtrial : model.G[i];
    }
    return windowNoise(p[0], p[1], p[2], p[3], p[4]);
}

// The windows that contain kTrial are centred at kTrial-2 .. kTrial+2 and
// are taken in that order. For kTrial in 1..nG-1 this test on the centre is
// the same as the guard on kTrial of each window, and it also keeps every
// index inside 0..nG for any other kTrial.
bool windowExists(int32_t j) {
    return j >= 2 && j <= model.nG - 2;
}

}  // namespace

double totalNoise() {
    double sum = 0;
    for (int32_t j = 2; j < model.nG - 1; ++j) {
        const double w = windowAt(j);
        model.noiseTerm[j] = w;
        sum = sum + w;
    }
    model.noiseTrial = sum;
    return sum;
}

double trialNoise() {
    double sum = model.noiseCur;
    for (int32_t j = model.kTrial - 2; j <= model.kTrial + 2; ++j) {
        if (windowExists(j)) {
            sum = sum - model.noiseTerm[j];
            sum = sum + trialWindowAt(j);
        }
    }
    model.noiseTrial = sum;
    return sum;
}

void commitNoise() {
    for (int32_t j = model.kTrial - 2; j <= model.kTrial + 2; ++j) {
        if (windowExists(j)) {
            model.noiseTerm[j] = trialWindowAt(j);
        }
    }
}
