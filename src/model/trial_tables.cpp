#include "model/trial_tables.h"

#include <cmath>
#include <new>
#include <vector>

#include "model/model_state.h"

namespace {

struct TrialTables {
    std::size_t budget = DEFAULT_TRIAL_SINE_BUDGET;
    int32_t kFirst = 0;
    int32_t kLast = -1;
    std::size_t rowLength = 0;
    // Empty when the rows are computed as they are needed.
    std::vector<double> sines;
    double scratchRow[MAX_POINTS] = {};
    double stepFactors[MAX_POINTS] = {};
    double Q[MAX_POINTS] = {};
};

TrialTables tables;

// The arguments are the running sum of applyTrialToFcalc, with k*dR formed
// first in both products: any other grouping gives other last bits.
void fillSineRow(int32_t k, double row[]) {
    const double Rk = k * model.dR;
    const double sigma = Rk * model.dQ;
    double phi = model.Qmin * Rk;
    for (int32_t i = 0; i <= model.nQ; ++i) {
        row[i] = std::sin(phi);
        phi = phi + sigma;
    }
}

bool tableFits(std::size_t rows, std::size_t rowLength, std::size_t budget) {
    return rowLength == 0 || rows <= budget / sizeof(double) / rowLength;
}

void tabulateSines(int32_t kFirst, int32_t kLast) {
    tables.sines.clear();
    tables.sines.shrink_to_fit();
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
        fillSineRow(k, &tables.sines[static_cast<std::size_t>(k - kFirst) * tables.rowLength]);
}

}  // namespace

void setTrialSineBudget(std::size_t bytes) { tables.budget = bytes; }

void tabulateTrialTables(int32_t kFirst, int32_t kLast) {
    tables.kFirst = kFirst;
    tables.kLast = kLast;
    tables.rowLength = static_cast<std::size_t>(model.nQ) + 1;
    tabulateSines(kFirst, kLast);

    for (int32_t k = kFirst; k <= kLast; ++k) tables.stepFactors[k] = std::pow(k * model.dR, model.powR);

    double Q = model.Qmin;
    for (int32_t i = 0; i <= model.nQ; ++i) {
        tables.Q[i] = Q;
        Q = Q + model.dQ;
    }
}

bool trialSinesTabulated() { return !tables.sines.empty(); }

const double* trialSines(int32_t k) {
    if (trialSinesTabulated() && k >= tables.kFirst && k <= tables.kLast)
        return &tables.sines[static_cast<std::size_t>(k - tables.kFirst) * tables.rowLength];
    fillSineRow(k, tables.scratchRow);
    return tables.scratchRow;
}

const double* trialStepFactors() { return tables.stepFactors; }

const double* runningQ() { return tables.Q; }
