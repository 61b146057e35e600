// The grid rule at its edges: fewer than 15 points that move shrink the step
// to nothing, so such a grid is refused, with or without the constraint.

#include "api/run_checks.h"

#include <gtest/gtest.h>

#include "model/model_state.h"
#include "test_calculation.h"

namespace vexo {

namespace {

struct GridCase {
    int32_t nG;
    int32_t constrain;
    double Rdown;
    bool refused;
};

TEST(RunChecks, AGridNeedsFifteenPointsThatMove) {
    const GridCase cases[] = {
        {15, 0, 0, true},        // points 1 .. 14
        {16, 0, 0, false},       // points 1 .. 15
        {1, 0, 0, true},         // nothing moves
        {150, 1, 13.45, false},  // fixes 0 .. 134, moves 135 .. 149
        {150, 1, 13.5, true},    // fixes 0 .. 135: 14 left
        {16, 1, -0.1, false},    // fixes nothing, moves 1 .. 15
        {16, 1, 0, false},       // fixes only 0, which never moves anyway
    };
    for (const GridCase& c : cases) {
        resetCalculation();
        calc.grid.dR = 0.1;
        calc.grid.nG = c.nG;
        calc.settings.Key_to_use_constrain = c.constrain;
        calc.settings.Rdown = c.Rdown;
        EXPECT_EQ(checkGrid(calc, "the test").refused(), c.refused) << "nG " << c.nG << ", Rdown " << c.Rdown;
    }
}

}  // namespace

}  // namespace vexo
