// Trial by trial, in the process: a walk made with the tabulated trial ends
// in the state of the walk made with the literal one, including what no
// result file shows (dFacc, the window noise terms, the generator).

#include <gtest/gtest.h>

#include "model/trial_tables.h"
#include "run/sample_walk.h"
#include "run/trial_move.h"

namespace {

struct WalkCase {
    WalkGrid grid;
    std::size_t sineBudget;
};

const WalkCase CASES[] = {
    {{290, 400, true, 0}, DEFAULT_TRIAL_SINE_BUDGET},
    {{290, 400, true, 0}, 0},  // the sines computed on the fly
    {{120, 80, false, 1}, DEFAULT_TRIAL_SINE_BUDGET},
    {{1, 12, false, 0}, DEFAULT_TRIAL_SINE_BUDGET},  // only the two end points of the Q grid
    // A point at Q = 0 exactly, which chi2 leaves out: the first one, and
    // the running sums -0.5 + 0.5 and -1 + 0.5 + 0.5.
    {{29, 40, false, 0, 0.0}, DEFAULT_TRIAL_SINE_BUDGET},
    {{25, 40, false, 0, -0.5}, DEFAULT_TRIAL_SINE_BUDGET},
    {{26, 40, false, 0, -1.0}, DEFAULT_TRIAL_SINE_BUDGET},
};

constexpr int TRIALS = 20000;

void walk(TrialMethod method, std::size_t sineBudget) {
    useTrialMethod(method);
    setTrialSineBudget(sineBudget);
    prepareTrials();
    for (int n = 0; n < TRIALS; ++n) makeTrial();
}

TEST(TrialWalk, TabulatedTrialsLeadToTheStateOfLiteralTrials) {
    for (const WalkCase& c : CASES) {
        setUpWalk(c.grid);
        const auto start = saveWalk();
        walk(TrialMethod::literal, DEFAULT_TRIAL_SINE_BUDGET);
        const auto literal = saveWalk();
        restoreWalk(*start);
        walk(TrialMethod::tabulated, c.sineBudget);
        EXPECT_EQ(trialSinesTabulated(), c.sineBudget > 0);
        // Enough accepted moves to exercise the install, and not all.
        EXPECT_GT(literal->model.nAccepted, TRIALS / 100) << "nQ " << c.grid.nQ;
        EXPECT_LT(literal->model.nAccepted, TRIALS) << "nQ " << c.grid.nQ;
        EXPECT_TRUE(sameWalk(*literal, *saveWalk())) << "nQ " << c.grid.nQ << ", budget " << c.sineBudget;
    }
    useTrialMethod(TrialMethod::tabulated);
    setTrialSineBudget(DEFAULT_TRIAL_SINE_BUDGET);
}

}  // namespace
