#pragma once
#include "model/model_state.h"
// The modal S(Q) screen with its difference. It waits for one key and
// returns to a redrawn status screen.

namespace vexo {

void showFScreen(Calculation& calc);

// The drawing up to the wait for the key, leaving the screen in graphics
// mode.
void drawFScreen(Calculation& calc);

}  // namespace vexo
