#pragma once
#include "model/model_state.h"
// The modal G(R) screen with its noise panel and difference. It waits for
// one key and returns to a redrawn status screen.

namespace vexo {

void showGScreen(Calculation& calc);

// The drawing up to the wait for the key, leaving the screen in graphics
// mode.
void drawGScreen(Calculation& calc);

}  // namespace vexo
