/*
 * Compares the values that a walk updates after changing one point of G with the same values
 * computed in full. The first test makes single moves from a fresh sample state, the second a walk
 * of 40000 proposals in which rounding errors can add up. Both work on the shared calc, so the
 * order of calls matters: in the table of quantities the incremental function runs while G still
 * holds the old value, and the full one after Gtrial is stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/model_state.h"
#include "model/transforms.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/probability.h"
#include "prob/random.h"
#include "prob/sample_state.h"
#include "test_calculation.h"

namespace vexo {

namespace {

// Returns a copy, because the full computation that follows writes into the same array.
std::vector<double> fcalc() { return {calc.walk.Fcalc, calc.walk.Fcalc + calc.data.nQ + 1}; }

std::vector<double> noiseTerms() { return {calc.walk.noiseTerm, calc.walk.noiseTerm + calc.grid.nG + 1}; }

// A quantity that the walk updates from a one-point change, and the same
// quantity computed in full for the changed G.
struct Quantity {
    const char* name;
    std::vector<double> (*incremental)();  // G[kTrial] still holds the old value
    std::vector<double> (*full)();         // G[kTrial] holds Gtrial
    double tolerance;                      // relative to the largest full value
};

const Quantity quantities[] = {
    {"F(Q)",
     [] {
         applyTrialToFcalc(calc);
         return fcalc();
     },
     [] {
         computeFcalc(calc);
         return fcalc();
     },
     1e-13},
    {"noise", [] { return std::vector{trialNoise(calc)}; }, [] { return std::vector{totalNoise(calc)}; }, 1e-13},
    // The stored window terms come from the same arguments: no rounding at all.
    {"noise terms",
     [] {
         commitNoise(calc);
         return noiseTerms();
     },
     [] {
         totalNoise(calc);
         return noiseTerms();
     },
     0},
    {"norm", [] { return std::vector{normOfTrial(calc)}; }, [] { return std::vector{normOfG(calc)}; }, 1e-14},
};

struct Move {
    int32_t k;
    double change;
};

// The sample grid has nG = 12, so k = 1 and k = 11 are the ends of the movable range, where noise
// windows are cut off. The changes 0 and 1e-9 cover a move that alters nothing and one that is
// tiny beside G.
const Move moves[] = {{1, 0.3}, {2, -0.7}, {3, 1e-9}, {5, 0}, {6, 2.5}, {9, -0.1}, {10, 0.05}, {11, -1.2}};

double largestMagnitude(const std::vector<double>& values) {
    double m = 0;
    for (double v : values) {
        m = std::max(m, std::fabs(v));
    }
    return m;
}

TEST(IncrementalUpdate, EqualsFullRecomputationForEveryMove) {
    for (const Quantity& q : quantities) {
        for (const Move& move : moves) {
            // Every pair needs a fresh state, since the one before has left G and the values
            // derived from it changed.
            setUpSampleState();
            calc.walk.kTrial = move.k;
            calc.walk.Gtrial = calc.walk.G[move.k] + move.change;
            const std::vector<double> incremental = q.incremental();
            calc.walk.G[move.k] = calc.walk.Gtrial;
            const std::vector<double> full = q.full();
            ASSERT_EQ(incremental.size(), full.size());
            // The bound grows with the largest full value but is at least the tolerance itself.
            // For the noise terms it is 0, which demands equality.
            const double bound = q.tolerance * std::max(1.0, largestMagnitude(full));
            for (size_t i = 0; i < full.size(); ++i) {
                EXPECT_NEAR(incremental[i], full[i], bound)
                    << q.name << ", k = " << move.k << ", change = " << move.change << ", element " << i;
            }
        }
    }
}

// The bookkeeping of an accepted move, as the walk does it.
void accept() {
    // Pcur and G must hold the new state before accumulateAverage, which adds G weighted by Pcur.
    // commitNoise runs here with the new value already in G, in the table above with the old one;
    // both orders must give the same terms.
    calc.walk.Pcur = calc.walk.Ptrial;
    calc.walk.noiseCur = calc.walk.noiseTrial;
    calc.walk.normCur = calc.walk.normTrial;
    calc.walk.G[calc.walk.kTrial] = calc.walk.Gtrial;
    accumulateAverage(calc);
    commitNoise(calc);
}

TEST(IncrementalUpdate, StaysWithTheFullValuesOverALongWalk) {
    setUpSampleState(40, 60);
    normaliseWeights(calc);
    calc.walk.noiseCur = calc.walk.noiseTrial;
    RandomGenerator random;
    int32_t accepted = 0;
    for (int pass = 0; pass < 40000; ++pass) {
        proposeMove(calc, random);
        // Fcalc is changed before the move is decided, so a rejected move has to be undone with
        // restoreFcalc. Noise and norm are kept apart as trial values and need no undoing.
        applyTrialToFcalc(calc);
        calc.walk.Ptrial = trialProbability(calc);
        // Half of the moves, whatever their probability: only the updates matter here.
        if (uniform01(random) < 0.5) {
            accept();
            ++accepted;
        } else {
            restoreFcalc(calc);
        }
    }
    ASSERT_GT(accepted, 15000);

    // Copied first, because totalNoise and computeFcalc below overwrite the stored terms and
    // Fcalc.
    const std::vector<double> walkedF = fcalc();
    const std::vector<double> walkedTerms = noiseTerms();
    const double walkedNoise = calc.walk.noiseCur;
    const double walkedNorm = calc.walk.normCur;

    // A stored term depends on five current values of G alone, so it must match exactly. The
    // running noise, norm and Fcalc carry the rounding of thousands of updates and get a
    // tolerance.
    for (int32_t j = 2; j <= calc.grid.nG - 2; ++j) {
        const double* G = calc.walk.G;
        EXPECT_EQ(walkedTerms[j], windowNoise(calc, G[j - 2], G[j - 1], G[j], G[j + 1], G[j + 2])) << "j = " << j;
    }
    EXPECT_NEAR(walkedNoise, totalNoise(calc), 1e-11 * std::fabs(walkedNoise));
    EXPECT_NEAR(walkedNorm, normOfG(calc), 1e-12);
    computeFcalc(calc);
    const double bound = 1e-11 * std::max(1.0, largestMagnitude(walkedF));
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        EXPECT_NEAR(walkedF[i], calc.walk.Fcalc[i], bound) << "i = " << i;
    }
}

}  // namespace

}  // namespace vexo
