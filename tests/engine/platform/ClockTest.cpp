/*
 * Checks that TimeDiff stays correct across a 32-bit wrap of ManualClock's millisecond counter.
 */
#include <gtest/gtest.h>

#include "engine/platform/ManualClock.h"

namespace Kiva {
namespace {

TEST(ClockTest, DifferencesSurviveWrapAround)
{
    ManualClock clock(0xFFFFFFF0u);
    uint32_t before = clock.NowMs();
    // 0xFFFFFFF0 + 0x20 wraps to 0x10.
    clock.SleepMs(0x20);
    EXPECT_EQ(TimeDiff(clock.NowMs(), before), 0x20);
    EXPECT_LT(clock.NowMs(), before); // the raw value wrapped
    EXPECT_EQ(clock.sleeps.load(), 1);
}

} // namespace
} // namespace Kiva
