#pragma once
// The Monte Carlo walk on the console: the keyboard, the status screen and
// the progress line around the loop.

#include <cstdint>

#include "model/model_state.h"
#include "walk/pass_cache.h"

namespace vexo {

struct LoopEnd {
    int lastKey;     // the code of '1' if none was read
    int64_t passes;  // counted from passesMade
};

// passesMade starts the pass counter (for tests of long runs: 0 otherwise).
LoopEnd runMonteCarlo(Calculation& calc, PassCache& cache, int64_t passesMade = 0);

}  // namespace vexo
