// The lanes decide each proposal as the bounded pass's first test decides
// it alone (its rejection test with the noise's lower bound): the same
// proposals, norms, generators and decisions, four passes a batch, on
// walks with small and large steps, steep noise weights, a small grid
// whose ends are often drawn, the low-R constraint, and a kappa for which
// nothing is proven from a threshold.

#include "walk/rejection_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "model/model_state.h"
#include "prob/moves.h"
#include "prob/noise.h"
#include "prob/probability.h"
#include "prob/random.h"
#include "test_calculation.h"
#include "walk/sample_walk.h"
#include "walk/trial_bounds.h"
#include "walk/trial_methods.h"
#include "walk/trial_move.h"

namespace vexo {

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct LaneCase {
    const char* name;
    int32_t nG;
    double dG;
    double powS;
    double kappa;
    // The low-R constraint fixes the first points: the moves start beyond
    // the lowest ones.
    bool constrained = false;
};

const LaneCase CASES[] = {
    {"plain", 40, 0.02, 2, 1000},
    {"small steps", 40, 1e-6, 2, 1000},
    {"large steps", 40, 3, 2, 1000},
    {"steep noise weights", 40, 0.02, 300, 1000},
    {"small grid", 9, 0.02, 2, 1000},
    {"kappa 1", 40, 0.02, 2, 1},
    {"constrained", 40, 0.02, 2, 1000, true},
};

// What the pass's own test makes of the proposal from `random`.
LaneDecision decisionAlone(PassCache& cache, RandomGenerator random, double& norm) {
    proposeMoveWithStepFactors(calc, random, cache.tables.stepFactors);
    const int32_t k = calc.walk.kTrial;
    norm = normOfTrial(calc);
    if (k < 4 || k + 4 > calc.grid.nG) return LaneDecision::nearTheEnds;
    const double noiseLow = trialNoiseLowerBound(calc, cache.pairWeights);
    if (std::isnan(noiseLow)) return LaneDecision::noiseNotBounded;
    calc.walk.normTrial = norm;
    const double u = uniform01(random);
    const double A = calc.grid.dR * (calc.walk.Gtrial - calc.walk.G[k]);
    return rejectionProven(calc, cache.bounds, k, A, noiseLow, u) ? LaneDecision::rejected : LaneDecision::notProven;
}

TEST(RejectionLanes, EachLaneIsThePassesOwnFirstTest) {
    std::mt19937 engine(7);
    int64_t everyCase[5] = {};
    for (const LaneCase& lanesCase : CASES)
        for (const MethodUnderTest& method : methodsBesideTheLiteral()) {
            if (method.method != TrialMethod::bounded) continue;
            SCOPED_TRACE(std::string(lanesCase.name) + ", " + method.name);
            setUpWalk({60, lanesCase.nG, lanesCase.constrained, 0});
            calc.settings.powS = lanesCase.powS;
            calc.settings.kappa = lanesCase.kappa;
            auto cache = passCacheFor(TrialMethod::bounded);
            useMethod(*cache, method);
            prepareTrials(calc, *cache);
            ASSERT_TRUE(cache->bounds.tabulated);
            int64_t decided[5] = {};
            for (int batch = 0; batch < 3000; ++batch) {
                // Real passes now and then move the state (and take lanes).
                calc.walk.dG = 0.02;
                for (int n = 0; n < 3; ++n) {
                    makeTrial(calc, *cache);
                    settleTrial(calc, *cache);
                }
                calc.walk.dG = lanesCase.dG;
                dropTrialsAhead(calc, *cache);
                cache->random = RandomGenerator{static_cast<uint32_t>(engine())};
                for (int l = 0; l < TRIAL_LANES; ++l) {
                    const RandomGenerator start = cache->random;
                    const int32_t kBefore = calc.walk.kTrial;
                    const double GtrialBefore = calc.walk.Gtrial;
                    double norm = 0;
                    const LaneDecision alone = decisionAlone(*cache, start, norm);
                    const int32_t k = calc.walk.kTrial;
                    const double Gtrial = calc.walk.Gtrial;
                    calc.walk.kTrial = kBefore;
                    calc.walk.Gtrial = GtrialBefore;
                    calc.walk.normTrial = -1;
                    cache->bounds.trialSumsOwed = false;
                    const LaneDecision lane = takeLane(calc, *cache);
                    if (lanesCase.kappa <= 11) {
                        // No threshold: the passes decide alone.
                        ASSERT_EQ(lane, LaneDecision::none);
                        break;
                    }
                    ASSERT_EQ(lane, alone) << "batch " << batch << ", lane " << l;
                    decided[static_cast<int>(lane)] += 1;
                    EXPECT_EQ(calc.walk.kTrial, k);
                    EXPECT_TRUE(sameBits(calc.walk.Gtrial, Gtrial));
                    if (lane != LaneDecision::nearTheEnds) {
                        EXPECT_TRUE(sameBits(calc.walk.normTrial, norm));
                    }
                    EXPECT_EQ(cache->bounds.trialSumsOwed, lane == LaneDecision::rejected);
                    // Where a rejected pass leaves the generator.
                    RandomGenerator expected = start;
                    for (int draw = 0; draw < (lane == LaneDecision::rejected ? 3 : 2); ++draw) nextRandom(expected);
                    ASSERT_EQ(cache->random, expected);
                    if (lane != LaneDecision::rejected) nextRandom(cache->random);
                }
            }
            for (int d = 0; d < 5; ++d) everyCase[d] += decided[d];
        }
    // Every decision, many times over.
    for (int d = 1; d < 5; ++d) EXPECT_GT(everyCase[d], 1000) << "decision " << d;
}

}  // namespace

}  // namespace vexo
