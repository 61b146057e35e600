#pragma once
// The modal graph screens: G(R) with its noise panel and difference, and
// S(Q) with its difference. Each waits for one key and returns to a redrawn
// status screen.

void showGScreen();
void showFScreen();
