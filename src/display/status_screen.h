#pragma once
// The status screen and the step-size refresh.

#include <cstdint>

#include "model/model_state.h"

namespace vexo {

void showStatusScreen(const Calculation& calc);
void enterGraphicsMode();
void enterTextMode();

// Shows the new dG at row 5, column 55, and puts the text position back at
// row 12, column 1.
void refreshStepSize(const Calculation& calc);

// Rows 16 and 17, which the layout leaves free: the accepted steps against
// NMCS, the time since the walk began and an estimate of the time left
// (from the rate of accepted steps so far); the text position goes back to
// row 12, column 1.
void showRunProgress(int32_t accepted, int32_t NMCS, double elapsedSeconds);

// Blanks the thermalisation notice on row 15.
void eraseThermalisationNotice();

}  // namespace vexo
