#include "prob/random.h"

namespace vexo {

int32_t nextRandom(RandomGenerator& random) {
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
    random.state = random.state * 1103515245u + 12345u;
    return static_cast<int32_t>((random.state >> 16) & 32767u);
}

double uniform01(RandomGenerator& random) { return nextRandom(random) * RANDOM_SCALE; }

}  // namespace vexo
