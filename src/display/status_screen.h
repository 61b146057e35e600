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

// Blanks the thermalisation notice on row 15.
void eraseThermalisationNotice();

}  // namespace vexo
