#include "prob/noise.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/model_state.h"
#include "prob/exponential.h"

namespace vexo {

double windowNoise(double p0, double p1, double p2, double p3, double p4) {
    const double e1 = guardedExp(model.powS * std::fabs(p2 - p0));
    const double e2 = guardedExp(model.powS * std::fabs(p4 - p2));
    return windowNoiseOfWeights(p0, p1, p2, p3, p4, e1, e2);
}

double windowNoiseOfWeights(double p0, double p1, double p2, double p3, double p4, double e1, double e2) {
    const double A = std::fabs((((16 * p1 - p0) - 30 * p2) + 16 * p3) - p4);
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

// The operand order of windowNoise's e1 and e2: the upper point first.
double pairWeight(double lower, double upper) { return guardedExpWithoutLine(model.powS * std::fabs(upper - lower)); }

[[gnu::always_inline]] inline double usedWeight(double weight) {
    if (weight == HUGE_VAL) noteExpOverflow();
    return weight;
}

// The points kTrial-4..kTrial+4 with Gtrial at kTrial, and the weights of
// the pairs kTrial-4..kTrial+2 from weights[]. What lies outside the grid
// belongs to no window that exists and is left 0.
struct Neighbourhood {
    double p[9];
    double w[7];
};

[[gnu::always_inline]] inline void fillNeighbourhood(const double weights[], Neighbourhood& n) {
    const int32_t k = model.kTrial;
    if (k >= 4 && k + 4 <= model.nG) {
        std::memcpy(n.p, &model.G[k - 4], sizeof n.p);
        std::memcpy(n.w, &weights[k - 4], sizeof n.w);
    } else {
        for (int32_t q = 0; q < 9; ++q) {
            const int32_t i = k - 4 + q;
            n.p[q] = i >= 0 && i <= model.nG ? model.G[i] : 0;
        }
        for (int32_t r = 0; r < 7; ++r) {
            const int32_t a = k - 4 + r;
            n.w[r] = a >= 0 && a + 2 <= model.nG ? weights[a] : 0;
        }
    }
    n.p[4] = model.Gtrial;
}

// The window centred at kTrial - 2 + q: its points are p[q..q+4], its e1
// the weight of the pair that starts at its first point, its e2 that of
// the pair that starts at its centre.
[[gnu::always_inline]] inline double windowOf(const Neighbourhood& n, int32_t q) {
    const double e1 = usedWeight(n.w[q]);
    const double e2 = usedWeight(n.w[q + 2]);
    return windowNoiseOfWeights(n.p[q], n.p[q + 1], n.p[q + 2], n.p[q + 3], n.p[q + 4], e1, e2);
}

// The windows that contain kTrial are centred at kTrial-2 .. kTrial+2 and
// are taken in that order. For kTrial in 1..nG-1 this test on the centre is
// the same as the guard on kTrial of each window, and it also keeps every
// index inside 0..nG for any other kTrial.
bool windowExists(int32_t j) { return j >= 2 && j <= model.nG - 2; }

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

void tabulatePairWeights(double weights[]) {
    for (int32_t a = 0; a + 2 <= model.nG; ++a) weights[a] = pairWeight(model.G[a], model.G[a + 2]);
}

double trialNoiseOfPairWeights(const double weights[]) {
    const int32_t k = model.kTrial;
    Neighbourhood n;
    fillNeighbourhood(weights, n);
    // The two pairs that contain kTrial, k-2..k and k..k+2.
    if (k >= 2) n.w[2] = pairWeight(n.p[2], n.p[4]);
    if (k + 2 <= model.nG) n.w[4] = pairWeight(n.p[4], n.p[6]);
    double sum = model.noiseCur;
    for (int32_t q = 0; q < 5; ++q) {
        const int32_t j = k - 2 + q;
        if (windowExists(j)) {
            sum = sum - model.noiseTerm[j];
            sum = sum + windowOf(n, q);
        }
    }
    model.noiseTrial = sum;
    return sum;
}

void commitNoiseOfPairWeights(double weights[]) {
    const int32_t k = model.kTrial;
    if (k >= 2) weights[k - 2] = pairWeight(model.G[k - 2], model.Gtrial);
    if (k + 2 <= model.nG) weights[k] = pairWeight(model.Gtrial, model.G[k + 2]);
    Neighbourhood n;
    fillNeighbourhood(weights, n);
    for (int32_t q = 0; q < 5; ++q) {
        const int32_t j = k - 2 + q;
        if (windowExists(j)) {
            model.noiseTerm[j] = windowOf(n, q);
        }
    }
}

}  // namespace vexo
