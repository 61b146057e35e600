/*
 * Serves rows of sines to the trial moves, from one flat table or from a single scratch row.
 * tabulateTrialTables sets the range and row length that trialSines indexes by, so it has to run
 * first, and again after a change of grid. An empty sines vector is what sends trialSines to the
 * scratch row.
 */
#include "model/trial_tables.h"

#include <cmath>
#include <new>

#include "model/transforms.h"

namespace vexo {

namespace {

bool tableFits(std::size_t rows, std::size_t rowLength, std::size_t budget) {
    // Dividing the budget avoids an overflow of rows * rowLength: 256 MiB hold 33554432 doubles,
    // so at most 5784 rows of 5801 fit.
    return rowLength == 0 || rows <= budget / sizeof(double) / rowLength;
}

void tabulateSines(Calculation& calc, TrialTables& tables, int32_t kFirst, int32_t kLast) {
    tables.sines.clear();
    tables.sines.shrink_to_fit();
    // The scratch row may stem from an earlier grid, so its index is dropped even when no table
    // follows.
    tables.scratchK = -1;
    if (kLast < kFirst) return;
    const std::size_t rows = static_cast<std::size_t>(kLast - kFirst) + 1;
    if (!tableFits(rows, tables.rowLength, tables.budget)) return;
    // A table that the system cannot give is no failure: the rows are then
    // computed as they are needed, to the same bits.
    try {
        tables.sines.resize(rows * tables.rowLength);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (int32_t k = kFirst; k <= kLast; ++k)
        trialSineRow(calc, k, &tables.sines[static_cast<std::size_t>(k - kFirst) * tables.rowLength]);
}

}  // namespace

void tabulateTrialTables(Calculation& calc, TrialTables& tables, int32_t kFirst, int32_t kLast) {
    tables.kFirst = kFirst;
    tables.kLast = kLast;
    tables.rowLength = static_cast<std::size_t>(calc.data.nQ) + 1;
    tabulateSines(calc, tables, kFirst, kLast);

    for (int32_t k = kFirst; k <= kLast; ++k) tables.stepFactors[k] = std::pow(k * calc.grid.dR, calc.settings.powR);

    double Q = calc.data.Qmin;
    for (int32_t i = 0; i <= calc.data.nQ; ++i) {
        tables.Q[i] = Q;
        Q = Q + calc.data.dQ;
    }
    tables.zeroQInside = false;
    for (int32_t i = 1; i < calc.data.nQ; ++i)
        if (tables.Q[i] == 0) tables.zeroQInside = true;
}

bool trialSinesTabulated(const TrialTables& tables) { return !tables.sines.empty(); }

const double* trialSines(Calculation& calc, TrialTables& tables, int32_t k) {
    if (trialSinesTabulated(tables) && k >= tables.kFirst && k <= tables.kLast)
        return &tables.sines[static_cast<std::size_t>(k - tables.kFirst) * tables.rowLength];
    // A scratch pointer keeps its row only until a call for another untabulated k overwrites it.
    if (tables.scratchK != k) {
        trialSineRow(calc, k, tables.scratchRow);
        tables.scratchK = k;
    }
    return tables.scratchRow;
}

}  // namespace vexo
