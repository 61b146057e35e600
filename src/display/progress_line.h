#pragma once
// The progress line of the status screen.

#include <cstdint>

#include "model/model_state.h"

namespace vexo {

// Writes the progress line of the state just accepted at the text position
// (row 12): nTrials, 100*acceptFraction, chi2, noiseCur, Pcur, the density,
// normCur and 100*adv. Formatted into a fixed buffer, never past its end;
// every field is followed by a blank, and the line ends before column 80.
void writeProgressLine(const Calculation& calc, int64_t nTrials, double acceptFraction, double adv);

// The same line, formed only when the console shows it (offerRewrittenLine):
// a run accepts far more steps than anyone sees lines, and forming every one
// cost a batch run a third of its time. The values are taken now.
void offerProgressLine(const Calculation& calc, int64_t nTrials, double acceptFraction, double adv);
// With the current state's chi2 and sumQF given, where the calculation's
// are those of a later trial.
void offerProgressLine(const Calculation& calc, int64_t nTrials, double acceptFraction, double adv, double chi2,
                       double sumQF);

}  // namespace vexo
