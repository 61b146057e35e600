#pragma once
// The F(Q) input file: whitespace-separated (Q, F) pairs.

// Fills Fexp, nQ, Qmin, Qmax and dQ. Ends the program (status 0) with a
// message when the file cannot be opened, holds more than 15000 pairs, or
// fewer than two.
void readInputFile(const char* fileName);
