#pragma once
// The Monte Carlo walk over the values of G(R).

// Returns the last key code read (the code of '1' if none was read).
int runMonteCarlo();
