// The game's random generator: reproducible sequences from a seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "game/scene/Random.h"

namespace {

// Each case pins a seed's first four RandomInt(1000) results, so any change to the generator
// shows.
struct FirstValues {
    uint32_t seed;
    uint32_t values[4]; // RandomInt(1000) four times
};

TEST(RandomTest, FirstIntegersPerSeed)
{
    const FirstValues cases[] = {
        {0, {345, 884, 339, 967}},
        {1, {72, 981, 490, 964}},
        {12345, {332, 635, 891, 79}},
        {0xDEADBEEF, {537, 760, 133, 122}},
    };
    for (const FirstValues& c : cases) {
        SetRandomSeed(c.seed);
        for (uint32_t expected : c.values)
            EXPECT_EQ(RandomInt(1000), expected) << "seed " << c.seed;
    }
}

TEST(RandomTest, ResultIsMaskedToThirtyOneBits)
{
    SetRandomSeed(0xDEADBEEF); // first raw seed 0x95A9BE81
    // Clearing the top bit of 0x95A9BE81 gives 0x15A9BE81; with a range above every 31-bit value,
    // the masked value comes back unchanged.
    EXPECT_EQ(RandomInt(0xFFFFFFFFu), 0x15A9BE81u);
}

TEST(RandomTest, ZeroRangeDoesNotAdvance)
{
    SetRandomSeed(1);
    // A zero range returns 0, and a float range below one step of 0.0001 returns its start;
    // neither takes a value from the sequence.
    EXPECT_EQ(RandomInt(0), 0u);
    EXPECT_FLOAT_EQ(RandomFloat(0, 0.00005f), 0.0f);
    EXPECT_FLOAT_EQ(RandomFloat(3, 3), 3.0f);
    EXPECT_EQ(RandomInt(1000), 72u); // still the first value of seed 1
}

TEST(RandomTest, FloatsInStepsOfTenThousandths)
{
    SetRandomSeed(12345);
    // 0.0332 matches the 332 that RandomInt(1000) gives first for seed 12345.
    EXPECT_FLOAT_EQ(RandomFloat(0, 1), 0.0332f);
    SetRandomSeed(7);
    // -2 + 2.6437 = 0.6437, a whole number of 0.0001 steps above the start.
    EXPECT_FLOAT_EQ(RandomFloat(-2, 3), 0.6437f);
    SetRandomSeed(99);
    for (int i = 0; i < 1000; ++i) {
        const float value = RandomFloat(-1, 1);
        EXPECT_GE(value, -1.0f);
        // The upper end of the range is never returned.
        EXPECT_LT(value, 1.0f);
    }
}

TEST(RandomTest, NonFiniteRangeYieldsItsStart)
{
    SetRandomSeed(1);
    // An infinite range, or one as wide as 1e30, returns its start and leaves the sequence
    // untouched.
    EXPECT_FLOAT_EQ(RandomFloat(0, INFINITY), 0.0f);
    EXPECT_FLOAT_EQ(RandomFloat(0, 1e30f), 0.0f);
    EXPECT_EQ(RandomInt(1000), 72u);
}

} // namespace
