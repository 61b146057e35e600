#include "prob/noise.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/model_state.h"
#include "prob/exponential.h"
#include "prob/noise_bound.h"

namespace vexo {

double windowNoise(Calculation& calc, double p0, double p1, double p2, double p3, double p4) {
    const double e1 = guardedExp(calc, calc.settings.powS * std::fabs(p2 - p0));
    const double e2 = guardedExp(calc, calc.settings.powS * std::fabs(p4 - p2));
    return windowNoiseOfWeights(p0, p1, p2, p3, p4, e1, e2);
}

double windowNoiseOfWeights(double p0, double p1, double p2, double p3, double p4, double e1, double e2) {
    double term;
    windowNoiseInto(p0, p1, p2, p3, p4, e1, e2, term);
    return term;
}

namespace {

double windowAt(Calculation& calc, int32_t j) {
    const double* G = calc.walk.G;
    return windowNoise(calc, G[j - 2], G[j - 1], G[j], G[j + 1], G[j + 2]);
}

// The window centred at j with Gtrial in place of G[kTrial].
double trialWindowAt(Calculation& calc, int32_t j) {
    double p[5];
    for (int32_t q = 0; q < 5; ++q) {
        const int32_t i = j - 2 + q;
        p[q] = i == calc.walk.kTrial ? calc.walk.Gtrial : calc.walk.G[i];
    }
    return windowNoise(calc, p[0], p[1], p[2], p[3], p[4]);
}

// The operand order of windowNoise's e1 and e2: the upper point first.
double pairWeight(Calculation& calc, double lower, double upper) {
    return guardedExpWithoutLine(calc.settings.powS * std::fabs(upper - lower));
}

[[gnu::always_inline]] inline double usedWeight(Calculation& calc, double weight) {
    if (weight == HUGE_VAL) noteExpOverflow(calc);
    return weight;
}

// The points kTrial-4..kTrial+4 with Gtrial at kTrial, and the weights of
// the pairs kTrial-4..kTrial+2 from weights[]. What lies outside the grid
// belongs to no window that exists and is left 0.
struct Neighbourhood {
    double p[9];
    double w[7];
};

[[gnu::always_inline]] inline void fillNeighbourhood(Calculation& calc, const double weights[], Neighbourhood& n) {
    const int32_t k = calc.walk.kTrial;
    if (k >= 4 && k + 4 <= calc.grid.nG) {
        std::memcpy(n.p, &calc.walk.G[k - 4], sizeof n.p);
        std::memcpy(n.w, &weights[k - 4], sizeof n.w);
    } else {
        for (int32_t q = 0; q < 9; ++q) {
            const int32_t i = k - 4 + q;
            n.p[q] = i >= 0 && i <= calc.grid.nG ? calc.walk.G[i] : 0;
        }
        for (int32_t r = 0; r < 7; ++r) {
            const int32_t a = k - 4 + r;
            n.w[r] = a >= 0 && a + 2 <= calc.grid.nG ? weights[a] : 0;
        }
    }
    n.p[4] = calc.walk.Gtrial;
}

// The window centred at kTrial - 2 + q: its points are p[q..q+4], its e1
// the weight of the pair that starts at its first point, its e2 that of
// the pair that starts at its centre.
[[gnu::always_inline]] inline double windowOf(Calculation& calc, const Neighbourhood& n, int32_t q) {
    const double e1 = usedWeight(calc, n.w[q]);
    const double e2 = usedWeight(calc, n.w[q + 2]);
    return windowNoiseOfWeights(n.p[q], n.p[q + 1], n.p[q + 2], n.p[q + 3], n.p[q + 4], e1, e2);
}

// The windows that contain kTrial are centred at kTrial-2 .. kTrial+2 and
// are taken in that order. For kTrial in 1..nG-1 this test on the centre is
// the same as the guard on kTrial of each window, and it also keeps every
// index inside 0..nG for any other kTrial.
bool windowExists(Calculation& calc, int32_t j) { return j >= 2 && j <= calc.grid.nG - 2; }

}  // namespace

double totalNoise(Calculation& calc) {
    double sum = 0;
    for (int32_t j = 2; j < calc.grid.nG - 1; ++j) {
        const double w = windowAt(calc, j);
        calc.walk.noiseTerm[j] = w;
        sum = sum + w;
    }
    calc.walk.noiseTrial = sum;
    return sum;
}

double trialNoise(Calculation& calc) {
    double sum = calc.walk.noiseCur;
    for (int32_t j = calc.walk.kTrial - 2; j <= calc.walk.kTrial + 2; ++j) {
        if (windowExists(calc, j)) {
            sum = sum - calc.walk.noiseTerm[j];
            sum = sum + trialWindowAt(calc, j);
        }
    }
    calc.walk.noiseTrial = sum;
    return sum;
}

void commitNoise(Calculation& calc) {
    for (int32_t j = calc.walk.kTrial - 2; j <= calc.walk.kTrial + 2; ++j) {
        if (windowExists(calc, j)) {
            calc.walk.noiseTerm[j] = trialWindowAt(calc, j);
        }
    }
}

void tabulatePairWeights(Calculation& calc, double weights[]) {
    for (int32_t a = 0; a + 2 <= calc.grid.nG; ++a) weights[a] = pairWeight(calc, calc.walk.G[a], calc.walk.G[a + 2]);
}

double trialNoiseOfPairWeights(Calculation& calc, const double weights[], TrialNoiseTerms* terms) {
    const int32_t k = calc.walk.kTrial;
    Neighbourhood n;
    fillNeighbourhood(calc, weights, n);
    // The two pairs that contain kTrial, k-2..k and k..k+2.
    if (k >= 2) n.w[2] = pairWeight(calc, n.p[2], n.p[4]);
    if (k + 2 <= calc.grid.nG) n.w[4] = pairWeight(calc, n.p[4], n.p[6]);
    double sum = calc.walk.noiseCur;
    double windows[5] = {};
    for (int32_t q = 0; q < 5; ++q) {
        const int32_t j = k - 2 + q;
        if (windowExists(calc, j)) {
            windows[q] = windowOf(calc, n, q);
            sum = sum - calc.walk.noiseTerm[j];
            sum = sum + windows[q];
        }
    }
    calc.walk.noiseTrial = sum;
    if (terms != nullptr) {
        terms->kTrial = k;
        terms->Gtrial = std::bit_cast<uint64_t>(calc.walk.Gtrial);
        terms->w2 = n.w[2];
        terms->w4 = n.w[4];
        std::memcpy(terms->windows, windows, sizeof windows);
        std::memcpy(terms->used, n.w, sizeof n.w);
    }
    return sum;
}

void commitNoiseOfPairWeights(Calculation& calc, double weights[], TrialNoiseTerms* terms) {
    const int32_t k = calc.walk.kTrial;
    if (terms != nullptr && terms->kTrial == k && terms->Gtrial == std::bit_cast<uint64_t>(calc.walk.Gtrial)) {
        // The trial's own weights and windows, owing their lines again as
        // the windows formed anew would.
        if (k >= 2) weights[k - 2] = terms->w2;
        if (k + 2 <= calc.grid.nG) weights[k] = terms->w4;
        for (int32_t q = 0; q < 5; ++q) {
            const int32_t j = k - 2 + q;
            if (windowExists(calc, j)) {
                usedWeight(calc, terms->used[q]);
                usedWeight(calc, terms->used[q + 2]);
                calc.walk.noiseTerm[j] = terms->windows[q];
            }
        }
        // They describe the old G: no later commit may take them.
        terms->kTrial = -1;
        return;
    }
    if (k >= 2) weights[k - 2] = pairWeight(calc, calc.walk.G[k - 2], calc.walk.Gtrial);
    if (k + 2 <= calc.grid.nG) weights[k] = pairWeight(calc, calc.walk.Gtrial, calc.walk.G[k + 2]);
    Neighbourhood n;
    fillNeighbourhood(calc, weights, n);
    for (int32_t q = 0; q < 5; ++q) {
        const int32_t j = k - 2 + q;
        if (windowExists(calc, j)) {
            calc.walk.noiseTerm[j] = windowOf(calc, n, q);
        }
    }
}

double trialNoiseLowerBound(Calculation& calc, const double weights[]) {
    const int32_t k = calc.walk.kTrial;
    const double Gk = calc.walk.G[k];
    Neighbourhood n;
    fillNeighbourhood(calc, weights, n);
    // The weights that the trial keeps: a line owed by one of them is the
    // exact noise's to write.
    bool holds = (n.w[0] != HUGE_VAL) & (n.w[1] != HUGE_VAL) & (n.w[3] != HUGE_VAL) & (n.w[5] != HUGE_VAL) &
                 (n.w[6] != HUGE_VAL);
    // The two that it changes, bounded from above; where a pair is beyond
    // the grid its weight belongs to no window.
    const double powS = calc.settings.powS;
    if (k >= 2) pairWeightAboveOf(powS, n.p[2], n.p[4], n.p[2], Gk, n.w[2], holds);
    if (k + 2 <= calc.grid.nG) pairWeightAboveOf(powS, n.p[4], n.p[6], Gk, n.p[6], n.w[4], holds);
    if (!holds) return NAN;
    // A window's term falls as its weights grow, and its operations round
    // monotonically: each term is at most the exact noise's.
    double kept = 0;
    double added = 0;
    const auto addWindow = [&](int32_t q) {
        kept = kept + calc.walk.noiseTerm[k - 2 + q];
        double term;
        windowNoiseInto(n.p[q], n.p[q + 1], n.p[q + 2], n.p[q + 3], n.p[q + 4], n.w[q], n.w[q + 2], term);
        added = added + term;
    };
    if (k >= 4 && k + 4 <= calc.grid.nG) {
        // Away from the ends all five windows exist.
#pragma GCC unroll 5
        for (int32_t q = 0; q < 5; ++q) addWindow(q);
    } else {
        for (int32_t q = 0; q < 5; ++q)
            if (windowExists(calc, k - 2 + q)) addWindow(q);
    }
    double low;
    noiseLowerBoundOfSums(calc.walk.noiseCur, kept, added, low);
    return low;
}

}  // namespace vexo
