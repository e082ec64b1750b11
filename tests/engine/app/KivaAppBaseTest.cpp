/*
 * Drives the main loop of KivaAppBase with a fake clock. LoopTest initializes the app and marks
 * loading as handled, then moves time with RunFor, StepLoop and clock.Advance so that update
 * counts, sleeps and recorded redraws can be checked. The other tests cover a shutdown requested
 * from another thread, the loading thread's progress, deferred widget deletion per loop depth,
 * nested mute counts, the string table, fatal and screen-saver message boxes, and Initialize after
 * shutdown.
 */
#include <fstream>
#include <thread>

#include "AppTestFixture.h"

namespace Kiva {
namespace {

class LoopTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app->Initialize();
        app->loadingCompleteHandled = true; // as after loading: catch-up redraws apply
    }
};

// At 10 ms per update, one second of clock time gives 100 updates, plus or minus one depending on
// where the window starts. At least 95 sleeps show that the loop waits on the clock between steps.
TEST_F(LoopTest, UpdatesAboutHundredTimesASecondAndSleepsBetween)
{
    RunFor(100); // settle into the rhythm
    int32_t updatesBefore = app->updateCount;
    int sleepsBefore = clock.sleeps;
    RunFor(1000);
    int32_t updates = app->updateCount - updatesBefore;
    EXPECT_GE(updates, 99);
    EXPECT_LE(updates, 101);
    EXPECT_GE(clock.sleeps - sleepsBefore, 95); // it waits for each step instead of spinning
}

// With nothing changing after loading, the loop presents about once a second, so three seconds
// allow two to four presented redraws.
TEST_F(LoopTest, IdleTreePresentsAboutOncePerSecond)
{
    RunFor(100);
    app->redraws.clear();
    RunFor(3000);
    int presented = 0;
    for (const auto& r : app->redraws)
        presented += r.presented ? 1 : 0;
    EXPECT_GE(presented, 2);
    EXPECT_LE(presented, 4);
}

TEST_F(LoopTest, StallIsMadeUpWithTwentyUpdatesAndRedrawsEveryTenReadySteps)
{
    RunFor(100);
    // A blocking call between two steps of the loop.
    clock.Advance(1000);
    int32_t stallAt = app->updateCount;
    int sleepsAtStall = clock.sleeps;
    app->redraws.clear();
    bool updated = false;
    // The clock jumped a whole second, yet only 20 updates follow, so the backlog is capped at 200
    // ms. Stepping until the first sleep covers exactly the catch-up and nothing after it.
    while (clock.sleeps == sleepsAtStall)
        app->StepLoop(updated);
    // 200 ms of backlog at 10 ms per update, made up back to back.
    EXPECT_EQ(app->updateCount - stallAt, 20);
    // Catch-up settles for a redraw whenever ten Ready steps ran in a row, the
    // tenth being the one that yields: after 9 and 18 made-up updates, then
    // once more when the backlog is gone.
    std::vector<int32_t> redrawnAfter;
    for (const auto& r : app->redraws)
        redrawnAfter.push_back(r.atUpdate - stallAt);
    EXPECT_EQ(redrawnAfter, (std::vector<int32_t>{9, 18, 20}));
}

// Before loading is handled, the same stall is still made up with 20 updates. No redraw comes
// until the backlog is gone, so the first recorded redraw marks its end.
TEST_F(LoopTest, StallBeforeLoadingCompletedMakesUpWithoutForcedRedraws)
{
    app->loadingCompleteHandled = false;
    RunFor(100);
    app->redraws.clear();
    int32_t before = app->updateCount;
    clock.Advance(1000);
    bool updated = false;
    while (app->redraws.empty())
        app->StepLoop(updated);
    EXPECT_EQ(app->updateCount - before, 20);
}

// A multiplier of 0.25 stretches each step to 10 / 0.25 = 40 ms, which gives about 25 updates a
// second. At zero, no update runs in 1000 loop steps.
TEST_F(LoopTest, SpeedMultiplierStretchesOrStopsUpdates)
{
    app->speedMultiplier = 0.25;
    RunFor(100);
    int32_t before = app->updateCount;
    RunFor(1000);
    EXPECT_NEAR(app->updateCount - before, 25, 1); // one update every 40 ms

    app->speedMultiplier = 0;
    before = app->updateCount;
    bool updated = false;
    for (int i = 0; i < 1000; ++i)
        app->StepLoop(updated);
    EXPECT_EQ(app->updateCount, before);
}

// Calling Shutdown from another thread only sets shutdownRequested. The loop starts the actual
// shutdown in its next ProcessTick, after which StepLoop returns false so that nested loops
// unwind.
TEST_F(LoopTest, ShutdownFromAnotherThreadOnlyAsks)
{
    std::thread other([this] { app->Shutdown(); });
    other.join();
    EXPECT_TRUE(app->shutdownRequested);
    EXPECT_FALSE(app->shuttingDown);
    app->loopState = KivaAppBase::LoopReady;
    app->ProcessTick(true);
    EXPECT_TRUE(app->shuttingDown);
    bool updated = false;
    EXPECT_FALSE(app->StepLoop(updated)); // nested loops end
}

// Progress is loadingDone / loadingTotal while the thread runs, here 1 / 4 = 0.25. It reads 0
// before the thread starts or when the total is 0. throttleWhileLoading is on during loading and
// off once TryUpdate has handled completion.
TEST_F(LoopTest, LoadingThreadProgressAndCompletion)
{
    app->loadingCompleteHandled = false;
    EXPECT_EQ(app->GetLoadingProgress(), 0.0); // not started
    std::atomic<bool> release{false};
    // The task spins until release so that progress can be read in the middle of the run. release
    // is atomic so the spin is sure to see the main thread's store.
    app->loadingTask = [&] {
        app->loadingTotal = 4;
        app->loadingDone = 1;
        while (!release)
            std::this_thread::yield();
        app->loadingDone = 4;
    };
    app->StartLoadingThread();
    while (app->loadingDone.load() != 1)
        std::this_thread::yield();
    EXPECT_DOUBLE_EQ(app->GetLoadingProgress(), 0.25); // read while the thread runs
    EXPECT_TRUE(app->throttleWhileLoading);
    release = true;
    while (!app->loadingFinished)
        std::this_thread::yield();
    app->loadingTotal = 0;
    EXPECT_EQ(app->GetLoadingProgress(), 0.0); // total 0 reads as nothing yet
    EXPECT_TRUE(app->TryUpdate());             // the update notices the finished thread
    EXPECT_TRUE(app->loadingCompleteHandled);
    EXPECT_FALSE(app->throttleWhileLoading);
    // Once completion has been handled, progress reads 1.0 even though loadingTotal is still 0.
    EXPECT_EQ(app->GetLoadingProgress(), 1.0);
}

// The widget records its own destruction in a flag owned by the test, so deletion can be observed
// without touching the freed widget.
class FlagWidget : public Widget {
public:
    explicit FlagWidget(bool& deletedFlag) : deleted(deletedFlag) {}
    ~FlagWidget() override { deleted = true; }
    bool& deleted;
};

// Each deferred delete is carried out once ProcessDeferredDeletes runs at the depth it was
// requested at or shallower. Depth 2 frees the inner widget, depth 3 frees nothing, and depth 1
// frees the outer one.
TEST_F(LoopTest, DeferredDeletionWaitsForTheLoopLevelThatAsked)
{
    bool outerDeleted = false;
    bool innerDeleted = false;
    app->loopDepth = 1;
    app->DeferDelete(new FlagWidget(outerDeleted));
    app->loopDepth = 2; // inside a modal loop
    app->DeferDelete(new FlagWidget(innerDeleted));
    app->ProcessDeferredDeletes();
    EXPECT_TRUE(innerDeleted);
    EXPECT_FALSE(outerDeleted); // an outer level may still use it
    app->loopDepth = 3;
    app->ProcessDeferredDeletes();
    EXPECT_FALSE(outerDeleted);
    app->loopDepth = 1;
    app->ProcessDeferredDeletes();
    EXPECT_TRUE(outerDeleted);
    app->loopDepth = 0;
}

// muteCount counts every Mute and autoMuteCount only the automatic ones. Unmute never takes either
// count below zero. While muteCount is above zero both applied volumes are 0; otherwise they are
// the set values, 0.5 and 0.7.
TEST_F(LoopTest, MuteCountsNestAndVolumesFollow)
{
    app->SetSfxVolume(0.5);
    app->SetMusicVolume(0.7);
    struct Step {
        const char* op;
        int32_t muteCount;
        int32_t autoMuteCount;
    };
    const Step steps[] = {
        {"unmute", 0, 0}, // nothing to undo
        {"mute-auto", 1, 1}, {"mute", 2, 1}, {"unmute-auto", 1, 0}, {"unmute", 0, 0}, {"unmute", 0, 0},
    };
    for (const Step& s : steps) {
        std::string op = s.op;
        if (op == "mute")
            app->Mute(false);
        else if (op == "mute-auto")
            app->Mute(true);
        else if (op == "unmute")
            app->Unmute(false);
        else
            app->Unmute(true);
        // The trace is opened after the operation, so it labels only the checks below it.
        SCOPED_TRACE(op);
        EXPECT_EQ(app->muteCount, s.muteCount);
        EXPECT_EQ(app->autoMuteCount, s.autoMuteCount);
        EXPECT_EQ(app->IsMuted(), s.muteCount > 0);
        EXPECT_EQ(app->appliedSfxVolume, s.muteCount > 0 ? 0.0 : 0.5);
        EXPECT_EQ(app->appliedMusicVolume, s.muteCount > 0 ? 0.0 : 0.7);
    }
}

// GetString returns the built-in text when the key has one and the caller's fallback when it does
// not. SetString overrides the built-in text.
TEST_F(AppTest, StringTableDefaultsAndOverrides)
{
    EXPECT_EQ(app->GetString("DIALOG_BUTTON_OK", "x"), "OK");
    EXPECT_EQ(app->GetString("NO_SUCH_KEY", "fallback"), "fallback");
    app->SetString("DIALOG_BUTTON_OK", "Fine");
    EXPECT_EQ(app->GetString("DIALOG_BUTTON_OK", "x"), "Fine");
}

// The caption comes from the string table, and the 0xF0 bits of the box type must hold the error
// icon.
TEST_F(AppTest, FatalErrorBoxUsesTheStringTableCaption)
{
    app->Initialize();
    app->ShowFatalError("broken");
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].caption, "FATAL ERROR");
    EXPECT_EQ(windows.boxes[0].text, "broken");
    EXPECT_EQ(windows.boxes[0].type & 0xF0, uint32_t(BoxIconError));
}

// In screen-saver mode, boxes are appended to ScrError.txt in the current directory instead of
// being shown, one line per message beginning with its text and a space. ShowMessageBox answers
// OK.
TEST_F(AppTest, ScreenSaverModeLogsInsteadOfShowingBoxes)
{
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(instanceFolder);
    app->screenSaverMode = true;
    EXPECT_EQ(app->ShowMessageBox("first", "c", BoxOk), BoxResultOk);
    app->ShowFatalError("second");
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(windows.boxes.empty());
    std::ifstream log(instanceFolder / "ScrError.txt");
    std::string line1, line2;
    std::getline(log, line1);
    std::getline(log, line2);
    EXPECT_EQ(line1.rfind("first ", 0), 0u);
    EXPECT_EQ(line2.rfind("second ", 0), 0u);
}

// Once Shutdown has begun, Initialize leaves the app uninitialized and creates no main window.
TEST_F(AppTest, InitializeDoesNothingOnceShuttingDown)
{
    app->Shutdown();
    app->Initialize();
    EXPECT_FALSE(app->initialized);
    EXPECT_EQ(app->mainWindow, nullptr);
}

} // namespace
} // namespace Kiva
