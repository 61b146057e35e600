#pragma once
// The program's one source of randomness: a linear congruential generator
// that starts from state 1 and is never reseeded.

#include <cstdint>

namespace vexo {

struct RandomGenerator {
    uint32_t state = 1;

    bool operator==(const RandomGenerator&) const = default;
};

// The double nearest to 1/32767; 32767 * RANDOM_SCALE is exactly 1.
constexpr double RANDOM_SCALE = 3.051850947599719e-05;

int32_t nextRandom(RandomGenerator& random);  // 0..32767
double uniform01(RandomGenerator& random);    // [0, 1], both ends included

}  // namespace vexo
