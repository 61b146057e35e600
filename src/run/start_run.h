#pragma once
// Start-up of a new run or of a continuation from the temp G(R) file.

#include "vexo/report.h"

namespace vexo {

// Leaves the start state for the loop, or the refusal of an input that it
// cannot start from. Writes no file: start.gr follows once the start is
// known to be usable, so that a refused start leaves nothing behind.
Report startRun();

}  // namespace vexo
