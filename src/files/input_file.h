#pragma once
// The F(Q) input file: whitespace-separated (Q, F) pairs.

#include "vexo/report.h"

namespace vexo {

// Fills Fexp, nQ, Qmin, Qmax and dQ. Refuses a file that cannot be opened
// (the reason a detail), holds more than 15000 pairs, or fewer than two, ends
// in a Q without its F, or whose Q values do not increase or stray more than
// a tenth of a step from the equally spaced grid.
Report readInputFile(const char* fileName);

}  // namespace vexo
