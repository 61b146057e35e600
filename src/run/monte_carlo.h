#pragma once
// The Monte Carlo walk over the values of G(R).

#include "run/pass_cache.h"

namespace vexo {

// Returns the last key code read (the code of '1' if none was read).
int runMonteCarlo(PassCache& cache);

}  // namespace vexo
