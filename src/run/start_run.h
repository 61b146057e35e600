#pragma once
// Start-up of a new run or of a continuation from the temp G(R) file, on
// the console.

#include "model/model_state.h"
#include "model/transforms.h"
#include "vexo/vexo.h"

namespace vexo {

// Reads the data and the temp G(R) file that the settings name and leaves
// the start state in calc for the loop, or the refusal of an input that it
// cannot start from. Writes no file: start.gr follows once the start is
// known to be usable, so that a refused start leaves nothing behind. The
// transform's sines of the start stay in `kept` for the result's.
Report startRun(Calculation& calc, const Settings& settings, TransformSines& kept);

}  // namespace vexo
