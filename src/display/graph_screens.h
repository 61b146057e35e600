#pragma once
// The modal graph screens: G(R) with its noise panel and difference, and
// S(Q) with its difference. Each waits for one key and returns to a redrawn
// status screen.

void showGScreen();
void showFScreen();

// The drawing of each screen up to its wait for the key, leaving the screen
// in graphics mode.
void drawGScreen();
void drawFScreen();
