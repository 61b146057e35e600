#pragma once
// The status screen, the progress line and the step-size refresh.

#include <cstdint>

#include "model/model_state.h"

// -2*pi*pi, the divisor that turns sumQF into the "Density" column.
constexpr double DENSITY_DIVISOR = (PI * -2) * PI;

void showStatusScreen();
void enterGraphicsMode();
void enterTextMode();

// Writes the progress line of the state just accepted at the text position
// (row 12): nTrials, 100*acceptFraction, chi2, noiseCur, Pcur, the density,
// normCur and 100*adv. Formatted into a fixed buffer, never past its end.
void writeProgressLine(int32_t nTrials, double acceptFraction, double adv);

// Shows the new dG at row 5, column 55, and puts the text position back at
// row 12, column 1.
void refreshStepSize();

// Blanks the thermalisation notice on row 15.
void eraseThermalisationNotice();
