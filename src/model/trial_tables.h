#pragma once
// What a trial move needs that depends only on the point that moves and on
// the grids, which do not change while the loop runs: the sines of its
// F(Q) update, its step factor and the running Q values. Tabulated once
// before the loop, so that a pass evaluates no sine and no power.

#include <cstddef>
#include <cstdint>

// The sine table may take this much memory (bytes): nQ x nG up to about
// 33 million points, that is every grid up to about 5800 x 5800, or all
// 15000 Q points with 2200 R points. That covers any measured F(Q) (a few
// thousand points at most) on any R grid in use, and stays small enough for
// several runs to share a batch node; the largest grid's table (15000 x
// 15000, 1.8 GB) is not taken unasked. Beyond the budget the rows are
// computed as they are needed, at the literal trial's speed.
constexpr std::size_t DEFAULT_TRIAL_SINE_BUDGET = std::size_t{256} << 20;

// For tests: the budget that the next tabulateTrialTables works with.
void setTrialSineBudget(std::size_t bytes);

// Tabulates, for the points kFirst..kLast that the walk may move, the sine
// rows (within the budget), the step factors pow(k*dR, powR), and the
// running Q values. Allocates: call it before the loop, never inside it.
void tabulateTrialTables(int32_t kFirst, int32_t kLast);

// Whether the last tabulateTrialTables kept the sines in a table.
bool trialSinesTabulated();

// Row k: element i is sin(phi_i) with phi_0 = Qmin*(k*dR) and
// phi_i = phi_{i-1} + (k*dR)*dQ for i = 0..nQ, the running sum of
// applyTrialToFcalc to the bit. Outside the table the row is computed into
// a scratch row that the next call overwrites.
const double* trialSines(int32_t k);

// Element k is pow(k*dR, powR), the R factor of a move's step at point k
// (valid for kFirst..kLast).
const double* trialStepFactors();

// Element i is the Q of point i as chi2Q and sumRuleQ form it: Qmin, then
// dQ added once per point.
const double* runningQ();
