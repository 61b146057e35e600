// The tables of the swept trials hold exactly what the literal trial
// computes, whether the sines are kept in the table or computed on the fly.

#include "model/trial_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "model/model_state.h"
#include "model/transforms.h"
#include "test_calculation.h"

namespace vexo {

namespace {

struct Grid {
    int32_t nQ;
    int32_t nG;
    double dR;
    double Qmin;
    double dQ;
};

// R steps that are not binary fractions, for which another grouping of
// Qmin*k*dR would differ in its last bits; a Qmin of 0 gives a zero first
// argument.
const Grid GRIDS[] = {{290, 400, 0.05, 0.4, 0.04}, {1, 7, 0.1, 0.0, 0.3}, {1000, 60, 0.037, 0.25, 0.0123}};

void setUpGrid(const Grid& grid) {
    resetCalculation();
    calc.data.nQ = grid.nQ;
    calc.grid.nG = grid.nG;
    calc.grid.dR = grid.dR;
    calc.data.Qmin = grid.Qmin;
    calc.data.dQ = grid.dQ;
    calc.data.Qmax = grid.Qmin + grid.nQ * grid.dQ;
    calc.settings.powR = 1.3;
}

std::size_t tableBytes(int32_t kFirst, int32_t kLast) {
    return static_cast<std::size_t>(kLast - kFirst + 1) * static_cast<std::size_t>(calc.data.nQ + 1) * sizeof(double);
}

// Row k against the literal update of a zero Fcalc, whose terms are A*sin.
void expectRowsOfTheLiteralUpdate(TrialTables& tables, int32_t kFirst, int32_t kLast) {
    for (int32_t k = kFirst; k <= kLast; ++k) {
        for (int32_t i = 0; i <= calc.data.nQ; ++i) calc.walk.Fcalc[i] = 0;
        calc.walk.kTrial = k;
        calc.walk.G[k] = 0.25;
        calc.walk.Gtrial = -1.7;
        const double A = calc.grid.dR * (calc.walk.Gtrial - calc.walk.G[k]);
        applyTrialToFcalc(calc);
        const double* row = trialSines(calc, tables, k);
        for (int32_t i = 0; i <= calc.data.nQ; ++i)
            ASSERT_EQ(A * row[i], calc.walk.Fcalc[i]) << "k " << k << ", i " << i;
    }
}

TEST(TrialTables, RowsAreTheSinesOfTheLiteralUpdateInTheTableAndOnTheFly) {
    for (const Grid& grid : GRIDS) {
        setUpGrid(grid);
        const int32_t kFirst = 1;
        const int32_t kLast = calc.grid.nG - 1;
        auto tables = std::make_unique<TrialTables>();
        for (const std::size_t budget : {tableBytes(kFirst, kLast), tableBytes(kFirst, kLast) - 1}) {
            tables->budget = budget;
            tabulateTrialTables(calc, *tables, kFirst, kLast);
            EXPECT_EQ(trialSinesTabulated(*tables), budget == tableBytes(kFirst, kLast)) << "nQ " << grid.nQ;
            expectRowsOfTheLiteralUpdate(*tables, kFirst, kLast);
        }
        for (int32_t k = kFirst; k <= kLast; ++k)
            ASSERT_EQ(tables->stepFactors[k], std::pow(k * calc.grid.dR, calc.settings.powR)) << "k " << k;
    }
}

TEST(TrialTables, ARowOutsideTheTabulatedPointsIsComputed) {
    setUpGrid(GRIDS[0]);
    auto tables = std::make_unique<TrialTables>();
    tabulateTrialTables(calc, *tables, 52, 399);
    ASSERT_TRUE(trialSinesTabulated(*tables));
    expectRowsOfTheLiteralUpdate(*tables, 1, 51);
}

}  // namespace

}  // namespace vexo
