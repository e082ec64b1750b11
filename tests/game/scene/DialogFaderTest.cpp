// Dialog fader: 51 updates in and out, the backdrop's dim and its limit, a
// fade-out started during the fade-in, and the end of a fade-out reported once.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/scene/DialogFader.h"

namespace {

// Steps until the fader stops; the number of steps taken (at most `limit`).
int32_t RunOut(DialogFader& fader, int32_t limit, int32_t& finishedReports)
{
    int32_t steps = 0;
    // The limit stops a fader that never finishes from hanging the test; the caller then sees the
    // step count reach the limit.
    while (fader.IsRunning() && steps < limit) {
        // Each true from Step counts as one report of a finished fade-out, summed over all calls.
        finishedReports += fader.Step() ? 1 : 0;
        ++steps;
    }
    return steps;
}

// Alpha rises by 5 per step, so after 50 steps it is 250 and the fader still runs; the 51st step
// sets 255 and stops it. The backdrop follows alpha but holds at its limit, so with 100 it is full
// after step 20.
TEST(DialogFaderTest, FadeInTakes51UpdatesAndTheBackdropIsFullAfter20)
{
    DialogFader fader;
    fader.StartIn(100);
    for (int32_t i = 1; i <= 50; ++i) {
        // Step returns false all through a fade-in; only the end of a fade-out returns true.
        EXPECT_FALSE(fader.Step());
        ASSERT_EQ(fader.alpha, 5 * i);
        ASSERT_EQ(fader.dim, std::min(5 * i, 100)) << i;
        ASSERT_TRUE(fader.IsRunning());
    }
    EXPECT_FALSE(fader.Step());
    EXPECT_FALSE(fader.IsRunning());
    EXPECT_EQ(fader.alpha, 255);
    EXPECT_EQ(fader.dim, 100);
}

TEST(DialogFaderTest, FadeOutTakes51UpdatesClearsTheBackdropAfter20AndReportsItsEndOnce)
{
    DialogFader fader;
    // Starting a fade-out sets alpha to 255 at once, before any step.
    fader.StartOut(100);
    EXPECT_EQ(fader.alpha, 255);
    for (int32_t i = 1; i <= 50; ++i) {
        ASSERT_FALSE(fader.Step()) << i;
        ASSERT_EQ(fader.alpha, 255 - 5 * i);
        // The backdrop starts at its limit of 100 and falls 5 per step, so it is clear after step
        // 20.
        ASSERT_EQ(fader.dim, std::max(100 - 5 * i, 0)) << i;
    }
    // The 51st step takes alpha from 5 to 0 and is the only step to return true.
    EXPECT_TRUE(fader.Step());
    EXPECT_FALSE(fader.IsRunning());
    EXPECT_EQ(fader.alpha, 0);
    // Once stopped, the fader keeps returning false, so the end is reported only once.
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_FALSE(fader.Step());
}

TEST(DialogFaderTest, FadeOutDuringTheFadeInStartsFromFullAlphaAndDim)
{
    DialogFader fader;
    fader.StartIn(100);
    for (int32_t i = 0; i < 7; ++i)
        fader.Step();
    ASSERT_EQ(fader.alpha, 35);
    // After 7 steps alpha is 35, but the fade-out does not reverse from there: it restarts from
    // 255 and a full backdrop, so it still takes 51 steps and reports once.
    fader.StartOut(100);
    EXPECT_EQ(fader.alpha, 255);
    EXPECT_EQ(fader.dim, 100);
    int32_t reports = 0;
    EXPECT_EQ(RunOut(fader, 100, reports), 51);
    EXPECT_EQ(reports, 1);
}

TEST(DialogFaderTest, BackdropStopsAtLimitsThatAreNoMultipleOfTheStep)
{
    // 7 is not a multiple of 5, so the backdrop must stop at 7 rather than 10; 0 keeps it at 0,
    // and 255 lets it rise as far as alpha. The shared report count stays 1 because the fade-in
    // never reports.
    for (int32_t dimMax : {0, 7, 255}) {
        SCOPED_TRACE(dimMax);
        DialogFader fader;
        fader.StartIn(dimMax);
        int32_t reports = 0;
        EXPECT_EQ(RunOut(fader, 100, reports), 51);
        EXPECT_EQ(fader.dim, dimMax);
        fader.StartOut(dimMax);
        EXPECT_EQ(RunOut(fader, 100, reports), 51);
        EXPECT_EQ(fader.dim, 0);
        EXPECT_EQ(reports, 1);
    }
}

TEST(DialogFaderTest, IdleFaderStaysIdle)
{
    // A fader that was never started is stopped, and Step changes nothing and reports nothing.
    DialogFader fader;
    EXPECT_FALSE(fader.IsRunning());
    EXPECT_FALSE(fader.Step());
    EXPECT_EQ(fader.alpha, 0);
    EXPECT_EQ(fader.dim, 0);
}

} // namespace
