#pragma once
// The program's one source of randomness: a linear congruential generator
// that starts from state 1 and is never reseeded. Inline: the passes draw
// three numbers each, and the rejection lanes twelve at a time.

#include <cstdint>

namespace vexo {

struct RandomGenerator {
    uint32_t state = 1;

    bool operator==(const RandomGenerator&) const = default;
};

// nextRandom's largest number.
constexpr int32_t LARGEST_DRAW = 32767;
// The double nearest to 1/32767; 32767 * RANDOM_SCALE is exactly 1.
constexpr double RANDOM_SCALE = 3.051850947599719e-05;

// 0..LARGEST_DRAW.
inline int32_t nextRandom(RandomGenerator& random) {
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
    random.state = random.state * 1103515245u + 12345u;
    return static_cast<int32_t>((random.state >> 16) & static_cast<uint32_t>(LARGEST_DRAW));
}

// The value uniform01 gives for the number r of nextRandom.
inline double uniformOfDraw(int32_t r) { return r * RANDOM_SCALE; }

// [0, 1], both ends included.
inline double uniform01(RandomGenerator& random) { return uniformOfDraw(nextRandom(random)); }

}  // namespace vexo
