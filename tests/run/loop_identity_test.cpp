// The whole Monte Carlo loop, in the process, with keys read at given
// passes: with a swept trial it ends in the literal
// trial's state to the bit, after the same key, with the same overflow
// lines. Keys, graph screens, reports and the end of thermalisation happen
// per pass, so lanes swept ahead of a screen that rebuilds F(Q) must be
// dropped, and a q or r must end the loop at its own pass.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "prob/exponential.h"
#include "prob/probability.h"
#include "run/loop_console.h"
#include "run/monte_carlo.h"
#include "test_calculation.h"
#include "walk/sample_walk.h"
#include "walk/trial_methods.h"

namespace vexo {

namespace {

struct LoopCase {
    const char* name;
    std::string keys;  // one per pass; a graph screen reads the key that closes it
    int lastKey;
    // Applied to the start state.
    void (*adjust)() = [] {};
};

// A key after n others is read at pass n + 1.
std::string passesThen(int passes, const std::string& keys) { return std::string(passes, 'x') + keys; }

// S(Q) and G(R) screens every few passes from a given one on, also on
// passes that follow each other, then q right after an S(Q) screen: the
// trial of the last pass, which the state at the end shows, is one that
// lanes would have swept before the screen.
std::string screensFrom(int pass) {
    std::string keys = passesThen(pass, "");
    for (int n = 0; n < 100; ++n) keys += passesThen(n % 7, n % 5 == 0 ? "g\n" : "i\n");
    return keys + "i\nq";
}

// The S(Q) screen rebuilds Fcalc from G in full, which removes the drift of
// the incremental updates: a lane swept before it would decide with the
// chi2 of the drifting F(Q). With the misfit alone in the energy, a change
// in its last bits reaches the probability's.
void misfitOnly() {
    calc.weights.miu = 0;
    calc.weights.gamma = 0;
    calc.weights.delta = 0;
    calc.walk.Pcur = guardedExp(calc, -(calc.weights.lambda * chi2Q(calc)));
    calc.walk.Wsum = calc.walk.Pcur;
    for (int32_t i = 0; i <= calc.grid.nG; ++i) calc.walk.Gsum[i] = calc.walk.Pcur * calc.walk.G[i];
}

const LoopCase CASES[] = {
    {"no key", "", '1'},
    {"screens from pass 1000", screensFrom(1000), 'q', misfitOnly},
    {"screens from pass 1501", screensFrom(1501), 'q', misfitOnly},
    {"screens from pass 2002", screensFrom(2002), 'q', misfitOnly},
    {"q at a given pass", passesThen(2345, "q"), 'q'},
    {"r at a given pass", passesThen(1234, "r"), 'r'},
    {"q on a screen only closes it", passesThen(50, "iq") + passesThen(20, "gq"), 'g'},
};

// A new run of 2000 accepted moves whose thermalisation ends on its 19th.
void setUpLoop() {
    setUpWalk({290, 400, true, 0});
    calc.settings.NMCS = 2000;
    calc.walk.nTherm = 20;
}

int runLoop(const std::string& keys, PassCache& cache, std::string& errors) {
    LoopConsole console(keys);
    const int lastKey = runMonteCarlo(calc, cache).lastKey;
    errors = console.errorText();
    return lastKey;
}

TEST(LoopIdentity, EveryMethodEndsTheLoopInTheLiteralTrialsState) {
    for (const LoopCase& c : CASES) {
        setUpLoop();
        c.adjust();
        auto literalCache = passCacheFor(TrialMethod::literal);
        const auto start = saveWalk(*literalCache);
        std::string literalErrors;
        EXPECT_EQ(runLoop(c.keys, *literalCache, literalErrors), c.lastKey) << c.name;
        const auto literal = saveWalk(*literalCache);
        for (const MethodUnderTest& method : methodsBesideTheLiteral()) {
            auto cache = passCacheFor(method.method, method.instructions);
            restoreWalk(*start, *cache);
            std::string errors;
            EXPECT_EQ(runLoop(c.keys, *cache, errors), c.lastKey) << c.name << ", " << method.name;
            EXPECT_TRUE(sameWalk(*literal, *saveWalk(*cache))) << c.name << ", " << method.name;
            EXPECT_EQ(errors, literalErrors) << c.name << ", " << method.name;
        }
    }
}

// A long run makes more than 2^31 passes; the counters go on past it (the
// hook starts them just below).
TEST(Loop, CountsPassesPastTwoToTheThirtyFirst) {
    setUpLoop();
    calc.settings.NMCS = 50;
    auto cache = passCacheFor(TrialMethod::lanes);
    LoopConsole console;
    const int64_t start = int64_t{INT32_MAX} - 10;
    const LoopEnd end = runMonteCarlo(calc, *cache, start);
    EXPECT_EQ(calc.walk.nAccepted, 50);
    EXPECT_GT(end.passes, int64_t{INT32_MAX} + 40);
}

}  // namespace

}  // namespace vexo
