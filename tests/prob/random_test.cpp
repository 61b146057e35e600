/*
 * Pins the random generator to stored values, so that a change to its start state, its step or its
 * scaling shows up. nextRandom gives integers from 0 to 32767, and uniform01 maps them onto 0 to 1
 * with both ends included.
 */
#include "prob/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vexo {

namespace {

TEST(Random, FirstTenValuesFromTheFixedStart) {
    RandomGenerator random;
    const int32_t expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
    for (int32_t value : expected) {
        EXPECT_EQ(nextRandom(random), value);
    }
}

TEST(Random, StaysInRangeAcrossTheWrapOfTheState) {
    RandomGenerator random{0xFFFFFFFFu};
    for (int n = 0; n < 100000; ++n) {
        const int32_t r = nextRandom(random);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

TEST(Random, FirstThreeUniformValues) {
    RandomGenerator random;
    // The first integer draw, scaled: 16838 / 32767 = 0.51387.
    EXPECT_EQ(uniform01(random), 0.5138706625568408);
    EXPECT_EQ(uniform01(random), 0.17572557756279183);
    EXPECT_EQ(uniform01(random), 0.3086336863307596);
}

TEST(Random, ScaleMapsBothEndsExactly) {
    EXPECT_EQ(RANDOM_SCALE, 1.0 / 32767);
    EXPECT_EQ(32767 * RANDOM_SCALE, 1.0);
    EXPECT_EQ(0 * RANDOM_SCALE, 0.0);
}

}  // namespace

}  // namespace vexo
