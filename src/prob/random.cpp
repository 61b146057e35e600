#include "prob/random.h"

uint32_t randomState = 1;

int32_t nextRandom() {
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int32_t>((randomState >> 16) & 32767u);
}

double uniform01() {
    return nextRandom() * RANDOM_SCALE;
}
