#pragma once
// What a trial move needs that depends only on the point that moves and on
// the grids, which do not change while the loop runs: the sines of its
// F(Q) update, its step factor and the running Q values. Tabulated once
// before the loop, so that a pass evaluates no sine and no power.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/model_state.h"

namespace vexo {

// The sine table may take this much memory (bytes), and the bounded trials'
// table of pairs (walk/trial_bounds.h) what it leaves: nQ x nG up to about
// 33 million points, that is every grid up to about 5800 x 5800, or all
// 15000 Q points with 2200 R points. That covers any measured F(Q) (a few
// thousand points at most) on any R grid in use, and stays small enough for
// several runs to share a batch node; the largest grid's table (15000 x
// 15000, 1.8 GB) is not taken unasked. Beyond the budget the rows are
// computed as they are needed, at the literal trial's speed.
constexpr std::size_t DEFAULT_TRIAL_SINE_BUDGET = std::size_t{256} << 20;

struct TrialTables {
    // What tabulateTrialTables may give the sine table (bytes).
    std::size_t budget = DEFAULT_TRIAL_SINE_BUDGET;
    int32_t kFirst = 0;
    int32_t kLast = -1;
    std::size_t rowLength = 0;
    // Rows kFirst..kLast one after the other; empty when the rows are
    // computed as they are needed, into scratchRow.
    std::vector<double> sines;
    double scratchRow[MAX_POINTS] = {};
    // The row that scratchRow holds, or -1.
    int32_t scratchK = -1;
    // Element k is pow(k*dR, powR), the R factor of a move's step at point k
    // (valid for kFirst..kLast).
    double stepFactors[MAX_POINTS] = {};
    // Element i is the Q of point i as chi2Q and sumRuleQ form it: Qmin,
    // then dQ added once per point.
    double Q[MAX_POINTS] = {};
    // Whether a Q point other than the two ends is 0 (and so left out of
    // the misfit).
    bool zeroQInside = false;
};

// Tabulates, for the points kFirst..kLast that the walk may move, the sine
// rows (within the budget), the step factors and the running Q values.
// Allocates: call it before the loop, never inside it.
void tabulateTrialTables(Calculation& calc, TrialTables& tables, int32_t kFirst, int32_t kLast);

// Whether the last tabulateTrialTables kept the sines in a table.
bool trialSinesTabulated(const TrialTables& tables);

// Row k: element i is the sine of applyTrialToFcalc's argument i for a move
// at point k, to the bit. Outside the table the row is computed into the
// scratch row, unless that already holds it.
const double* trialSines(Calculation& calc, TrialTables& tables, int32_t k);

}  // namespace vexo
