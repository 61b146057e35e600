#pragma once
// The trial as the loop first made it, operation by operation: the
// reference that the swept trials must match to the bit.

#include "model/model_state.h"
#include "prob/random.h"

namespace vexo {

// Returns whether the move was accepted (and installed).
bool makeLiteralTrial(Calculation& calc, RandomGenerator& random);

}  // namespace vexo
