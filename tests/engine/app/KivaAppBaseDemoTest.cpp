/*
 * Drives the whole application loop on the headless fixture to check demo recording and playback
 * end to end. Each test records a run driven by a script of posted messages and settings calls,
 * keyed by update. It then builds a fresh application from the same environment, plays the demo
 * file back, and compares the logged input and updates. Further fixtures cover the player's keys,
 * fast-forward, single stepping and the sound toggle. They also cover the marker-list and
 * jump-to-time dialogs, whose live input goes through the window queue while the recording
 * replays.
 */
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "ScopedEnv.h"
#include "engine/app/JumpToTimeDialog.h"
#include "engine/app/MarkerListDialog.h"
#include "engine/app/SettingsStore.h"
#include "engine/platform/VirtualKey.h"

namespace Kiva {
namespace {

// An application that logs its input and some state per update, and runs a
// script of messages and settings accesses keyed by update number.
class ScriptedApp : public TestApp {
public:
    using TestApp::TestApp;
    // Notes the update at which loading completion is reported; it stays -1 until then.
    void OnLoadingComplete() override { loadingCompletedAt = updateCount; }

    int32_t loadingCompletedAt = -1;
};

class DemoAppTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Settings go under the test's own folder, so the recorded and replayed runs see only what
        // this test wrote.
        configHome = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (instanceFolder / "config").string());
        demoPath = (instanceFolder / "run.dmo").string();
        NewApp();
    }
    void TearDown() override
    {
        widget.reset();
        AppTest::TearDown();
        configHome.reset();
    }

    // Replaces the fixture's application by a scripted one with a full-screen
    // logging widget.
    void NewApp()
    {
        // The widget is owned by the test and not by the manager, so it is detached before the old
        // application is destroyed.
        if (app != nullptr)
            app->widgetManager->RemoveAllChildren(false, false);
        app.reset();
        widget.reset();
        log.clear();
        // Reusing env means the new application shares the clock, window system, display factory
        // and folders with the one it replaces.
        auto scripted = std::make_unique<ScriptedApp>(env);
        scripted->programDirectory = std::filesystem::current_path().string();
        // The key names the settings store, and tests clear it to turn settings off.
        scripted->registryKey = "DemoTest";
        app = std::move(scripted);
        // Logs every update and runs any script entry for it, so recording and replay produce logs
        // that can be compared line by line.
        app->onUpdate = [this](int32_t update) {
            log.push_back("update " + std::to_string(update));
            if (auto it = script.find(update); it != script.end())
                it->second();
        };
    }
    ScriptedApp& Scripted() { return static_cast<ScriptedApp&>(*app); }
    // Chooses recording or playback the way a user does: on the command line,
    // which Initialize reads after the settings.
    void UseDemo(const char* option) { app->commandLineText = "prog " + std::string(option) + " -demofile=" + demoPath; }
    void Start()
    {
        // Initialize reads the command line and opens the demo, so the widget is sized only after
        // the application has settled its width and height.
        app->Initialize();
        widget = std::make_unique<LogWidget>(log);
        widget->SetBounds(0, 0, app->width, app->height);
        app->widgetManager->AddChild(widget.get());
        app->running = true;
    }
    // Steps until the update count reaches `update` or the application stops.
    void StepTo(int32_t update, int maxSteps = 200000)
    {
        bool updated = false;
        // The loop stops early on shutdown, so a recorded close ends it.
        for (int i = 0; i < maxSteps && app->updateCount < update && !app->shuttingDown; ++i)
            app->StepLoop(updated);
    }
    void Post(uint32_t message, uint32_t wParam = 0, uint32_t lParam = 0)
    {
        // Posted to the main window's queue, as real input would be.
        windows.Post({MainId(), message, wParam, lParam});
    }

    std::unique_ptr<ScopedEnv> configHome;
    std::string demoPath;
    std::unique_ptr<LogWidget> widget;
    std::vector<std::string> log;
    std::map<int32_t, std::function<void()>> script;
};

TEST_F(DemoAppTest, AReplayFeedsTheSameInputAtTheSameUpdates)
{
    std::vector<std::string> settingsSeen;
    script[5] = [&] { Post(MsgMouseMove, 0, PackXY(100, 100)); };
    script[6] = [&] {
        Post(MsgMouseMove, 0, PackXY(110, 95));
        Post(MsgLButtonDown, 0, PackXY(110, 95));
    };
    script[9] = [&] {
        Post(MsgLButtonUp, 0, PackXY(112, 97));
        Post(MsgRButtonDblClk, 0, PackXY(300, 200));
    };
    script[30] = [&] {
        Post(MsgKeyDown, 'A');
        Post(MsgChar, 'a');
        Post(MsgKeyUp, 'A');
        Post(MsgMouseWheel, uint32_t(-240) << 16);
    };
    script[47] = [&] { Post(MsgActivateApp, 0); };
    script[48] = [&] { Post(MsgActivateApp, 1); };
    script[50] = [&] {
        // Live settings calls are made at update 50. Playback must give the same answers from the
        // demo after the settings folder is gone.
        settingsSeen.push_back(app->WriteSettingInt("Score", 7) ? "written" : "refused");
        int32_t v = 0;
        settingsSeen.push_back(app->ReadSettingInt("Score", v) ? std::to_string(v) : "none");
        bool flag = true;
        app->SyncFlag(flag);
        std::string text = "outside";
        app->SyncText(text);
        settingsSeen.push_back(text + (flag ? " yes" : " no"));
    };
    script[80] = [&] { Post(MsgClose); };

    UseDemo("-record");
    Start();
    StepTo(1000);
    ASSERT_TRUE(app->shuttingDown);
    std::vector<std::string> recordedLog = log;
    std::vector<std::string> recordedSettings = settingsSeen;
    int recordedFocusLost = app->focusLost;
    int32_t recordedEnd = app->updateCount;
    ASSERT_EQ(recordedSettings, (std::vector<std::string>{"written", "7", "outside yes"}));

    // Playback: the live settings are gone and the window sends other input,
    // which must all be ignored.
    std::filesystem::remove_all(instanceFolder / "config");
    NewApp();
    settingsSeen.clear();
    // This live key is not in the recording, so playback must ignore it.
    script[20] = [&] { Post(MsgKeyDown, 'X'); };
    // The update-50 entry is copied into a new lambda before the assignment. Because settingsSeen
    // was cleared, it collects the replayed answers afresh.
    script[50] = [&, old = script[50]] { old(); };
    UseDemo("-play");
    Start();
    StepTo(1000);
    EXPECT_TRUE(app->shuttingDown); // the recorded close
    EXPECT_EQ(app->updateCount, recordedEnd);
    EXPECT_EQ(log, recordedLog);
    // The settings folder was deleted, so matching answers can only come from the demo.
    EXPECT_EQ(settingsSeen, recordedSettings);
    EXPECT_EQ(app->focusLost, recordedFocusLost);
    // The settings file was not touched by the replayed accesses.
    EXPECT_FALSE(SettingsStore(SettingsStore::PathFor("DemoTest")).Read("Score", *std::make_unique<SettingsStore::Value>()));
}

TEST_F(DemoAppTest, PlaybackStopsUpdatingAtTheEndOfTheEvents)
{
    script[25] = [&] { Post(MsgKeyDown, 'B'); };
    app->registryKey.clear(); // no settings events at the end
    UseDemo("-record");
    Start();
    StepTo(40);
    // The recorded log up to the key at update 25, which is the last update that replays.
    std::vector<std::string> recordedLog(log.begin(), std::find(log.begin(), log.end(), "update 26"));
    NewApp();
    app->registryKey.clear();
    UseDemo("-play");
    Start();
    // Playback stalls at update 25 instead of shutting down, so the step cap keeps this call
    // finite.
    StepTo(40, 5000);
    EXPECT_EQ(app->updateCount, 25); // no event follows the last one recorded
    EXPECT_FALSE(app->shuttingDown);
    EXPECT_EQ(log, recordedLog);
}

TEST_F(DemoAppTest, LoadingCompletionIsReplayedAtItsRecordedUpdate)
{
    std::atomic<bool> release{false};
    // The loading thread spins until release is set, so the test decides when loading finishes.
    app->loadingTask = [&] {
        while (!release)
            std::this_thread::yield();
    };
    UseDemo("-record");
    Start();
    app->StartLoadingThread();
    StepTo(500);
    release = true;
    while (!app->loadingFinished)
        std::this_thread::yield();
    // Completion is reported on some update after the thread ends, so the loop is stepped one
    // update at a time to catch it.
    while (Scripted().loadingCompletedAt < 0)
        StepTo(app->updateCount + 1);
    int32_t recordedAt = Scripted().loadingCompletedAt;
    StepTo(recordedAt + 5);
    Post(MsgKeyDown, 'C'); // something after the completion
    StepTo(recordedAt + 10);
    std::vector<std::string> recordedLog = log;
    app.reset(); // writes the demo

    // Replays once with loading done early and once with it late. Either way, completion must be
    // reported at the recorded update.
    for (bool loadingIsLate : {false, true}) {
        SCOPED_TRACE(loadingIsLate);
        NewApp();
        release = !loadingIsLate;
        app->loadingTask = [&] {
            while (!release)
                std::this_thread::yield();
        };
        UseDemo("-play");
        Start();
        app->StartLoadingThread();
        // An early load is waited for before any stepping.
        while (!loadingIsLate && !app->loadingFinished)
            std::this_thread::yield();
        // The step cap keeps a held replay from spinning for ever.
        StepTo(recordedAt + 3, 20000);
        if (loadingIsLate) {
            EXPECT_EQ(app->updateCount, recordedAt); // held until the thread is done
            release = true;
            while (!app->loadingFinished)
                std::this_thread::yield();
            StepTo(recordedAt + 3);
        }
        EXPECT_EQ(Scripted().loadingCompletedAt, recordedAt);
        StepTo(recordedAt + 10, 20000);
        EXPECT_EQ(log, recordedLog);
        app.reset();
    }
}

TEST_F(DemoAppTest, AMissingDemoIsFatalWithExitCodeZero)
{
    // Prints the fatal text to stderr so that EXPECT_EXIT can match it. The child process must
    // also exit with code 0.
    class LoudApp : public TestApp {
    public:
        using TestApp::TestApp;
        void ShowFatalError(const std::string& text) override { std::fprintf(stderr, "FATAL[%s]\n", text.c_str()); }
    };
    EXPECT_EXIT(
        {
            LoudApp loud(env);
            loud.commandLineText = "prog -play -demofile=" + demoPath;
            loud.Initialize();
        },
        testing::ExitedWithCode(0), "FATAL\\[Demo file not found: .*run.dmo\\]");
}

TEST_F(DemoAppTest, SettingsAreNotRecordedWithoutAKey)
{
    app->registryKey.clear();
    UseDemo("-record");
    Start();
    // The stream length before the settings calls; it must not grow.
    int32_t before = app->demo.eventStream.bitLength;
    EXPECT_FALSE(app->WriteSettingInt("A", 1));
    int32_t v = 0;
    EXPECT_FALSE(app->ReadSettingInt("A", v));
    EXPECT_EQ(app->demo.eventStream.bitLength, before);
}

TEST_F(DemoAppTest, AfterARealCloseSettingsNoLongerTouchTheStream)
{
    UseDemo("-record");
    Start();
    app->WriteSettingInt("A", 1);
    app.reset();
    NewApp();
    UseDemo("-play");
    Start();
    // After a close request, writes go to the live store and report true, reads find nothing, and
    // the replay position does not move.
    app->closeRequested = true;
    int32_t position = app->demo.eventStream.readBitPos;
    EXPECT_TRUE(app->WriteSettingInt("A", 2));
    int32_t v = 0;
    EXPECT_FALSE(app->ReadSettingInt("A", v));
    EXPECT_EQ(app->demo.eventStream.readBitPos, position);
}

// ---------------------------------------------------------------------------
// Player controls

class DemoPlayerTest : public DemoAppTest {
protected:
    void SetUp() override
    {
        DemoAppTest::SetUp();
        // A recording of 30 seconds at 10 ms per update with one late event.
        script[2990] = [&] { Post(MsgKeyDown, 'E'); };
        UseDemo("-record");
        Start();
        app->loadingCompleteHandled = true;
        StepTo(3000, 500000);
        // Destroying the application writes the demo file that the player then opens.
        app.reset();
        NewApp();
        UseDemo("-play");
        Start();
    }
    // The player's keys come in as characters through the window procedure.
    void Type(char c) { app->WindowProc({MainId(), MsgChar, uint32_t(uint8_t(c)), 0}); }
};

TEST_F(DemoPlayerTest, CharactersSetSpeedAndJumpTargetsFromTheEnd)
{
    EXPECT_EQ(app->demo.demoLength, 3000);
    app->demo.demoLength = 60000; // as for a recording of 10 minutes
    struct Case {
        char c;
        int32_t target;
    };
    // Digits set targets counted back from the end at 100 updates a second. '6' is 60 s back, '4'
    // 120 s, '5' 90 s, '7' 30 s, '8' 10 s and '9' 5 s, while '0' is the end itself.
    for (const Case& k : {Case{'6', 54000}, Case{'4', 48000}, Case{'5', 51000}, Case{'7', 57000},
                          Case{'8', 59000}, Case{'9', 59500}, Case{'0', 60000}}) {
        Type(k.c);
        EXPECT_EQ(app->demoJumpTarget, k.target) << k.c;
    }
    // Each '+' multiplies the speed by 1.5 and '-' divides it by 1.5, giving 1.5, then 2.25, then
    // 1.5 again. '=' resets it to 1.
    Type('+');
    Type('+');
    EXPECT_DOUBLE_EQ(app->speedMultiplier, 2.25);
    Type('-');
    EXPECT_DOUBLE_EQ(app->speedMultiplier, 1.5);
    Type('=');
    EXPECT_DOUBLE_EQ(app->speedMultiplier, 1.0);
    Type('m');
    EXPECT_TRUE(app->demoFastForward);
    Type('p');
    EXPECT_TRUE(app->paused);
    Type('P');
    EXPECT_FALSE(app->paused);
    // Times count back from the end plus one second. So 1:30 is 91 s, which is 9100 updates, and
    // 45 is 46 s, which is 4600 updates.
    EXPECT_EQ(app->JumpTargetForTime("1:30"), 60000 - 9100);
    EXPECT_EQ(app->JumpTargetForTime("1:00:00"), 60000 - 360100);
    EXPECT_EQ(app->JumpTargetForTime("45"), 60000 - 4600);
}

TEST_F(DemoPlayerTest, JumpToTimeStoresTheTextAndSetsTheTarget)
{
    app->JumpToTime("1:30");
    EXPECT_EQ(app->demoJumpTarget, app->demo.demoLength - 9100);
    SettingsStore::Value stored;
    ASSERT_TRUE(SettingsStore(SettingsStore::PathFor("DemoTest")).Read("DemoJumpTime", stored));
    EXPECT_EQ(stored.type, SettingsStore::TypeString);
    // Stored as a string together with its terminating zero byte.
    EXPECT_EQ(stored.data, std::string("1:30\0", 5));
}

TEST_F(DemoPlayerTest, FastForwardRunsToTheTargetMutedAndRedrawsOncePerSecond)
{
    StepTo(10);
    Type('8'); // ten seconds before the end: update 2000
    app->redraws.clear();
    int32_t mutesBefore = app->muteCount;
    uint32_t startTime = clock.NowMs();
    StepTo(1000, 200000);
    EXPECT_EQ(clock.NowMs(), startTime); // no waiting between fast updates
    EXPECT_TRUE(app->mutedForFastForward);
    EXPECT_EQ(app->muteCount, mutesBefore + 1);
    EXPECT_LE(app->redraws.size(), 1u); // the clock did not move a second on
    StepTo(2000, 200000);
    EXPECT_EQ(app->updateCount, 2000);
    EXPECT_FALSE(app->mutedForFastForward); // at the target: sound back
    EXPECT_EQ(app->muteCount, mutesBefore);
    Type('4'); // a target behind does nothing
    StepTo(2010);
    EXPECT_FALSE(app->mutedForFastForward);
    // Ten updates at 10 ms each take about 100 ms of clock time.
    EXPECT_GE(clock.NowMs() - startTime, 90u); // normal pace again
}

TEST_F(DemoPlayerTest, FastForwardToTheEndKeepsTakingThePlayersKeys)
{
    StepTo(10);
    Type('m');
    StepTo(1500, 200000);
    Type('p'); // queued messages are still pumped during fast-forward
    EXPECT_TRUE(app->paused);
    StepTo(4000, 200000);
    EXPECT_EQ(app->updateCount, app->demo.demoLength); // the recorded settings writes came last
}

TEST_F(DemoPlayerTest, SingleStepRunsOneUpdateAndRedraws)
{
    StepTo(100);
    app->redraws.clear();
    // 'n' arms a single step. ProcessTick then runs exactly one update and one redraw, and clears
    // demoStep.
    Type('n');
    int32_t at = app->updateCount;
    app->ProcessTick(true);
    EXPECT_EQ(app->updateCount, at + 1);
    ASSERT_EQ(app->redraws.size(), 1u);
    EXPECT_EQ(app->redraws[0].atUpdate, at + 1);
    EXPECT_FALSE(app->demoStep);
}

TEST_F(DemoPlayerTest, TheSoundToggleKeepsTheVolumesAndShutdownRestoresThem)
{
    app->SetMusicVolume(0.6);
    app->SetSfxVolume(0.3);
    // 's' silences both volumes and 'S' restores them. Shutting down while silenced also restores
    // them.
    Type('s');
    EXPECT_EQ(app->musicVolume, 0.0);
    EXPECT_EQ(app->sfxVolume, 0.0);
    Type('S');
    EXPECT_DOUBLE_EQ(app->musicVolume, 0.6);
    EXPECT_DOUBLE_EQ(app->sfxVolume, 0.3);
    Type('s');
    app->Shutdown();
    EXPECT_DOUBLE_EQ(app->musicVolume, 0.6);
    EXPECT_DOUBLE_EQ(app->sfxVolume, 0.3);
}

TEST_F(DemoPlayerTest, PlaybackUsesAWindowAndRefusesTheClipboard)
{
    EXPECT_FALSE(windows.created.back().fullScreen);
    EXPECT_FALSE(app->CopyToClipboard("x"));
}

// ---------------------------------------------------------------------------
// The player's dialogs

class PlayerDialogTest : public DemoPlayerTest {
protected:
    Dialog* PlayerDialog() { return app->FindDialog(KivaAppBase::playerDialogId); }
    // Live input goes through the window's queue like the user's.
    void Click(int32_t x, int32_t y, bool twice = false)
    {
        Post(MsgMouseMove, 0, PackXY(x, y));
        Post(MsgLButtonDown, 0, PackXY(x, y));
        Post(MsgLButtonUp, 0, PackXY(x, y));
        if (twice) {
            Post(MsgLButtonDblClk, 0, PackXY(x, y));
            Post(MsgLButtonUp, 0, PackXY(x, y));
        }
        RunFor(30);
    }
    void ClickMiddle(const Widget& w) { Click(w.x + w.width / 2, w.y + w.height / 2); }
    // Each character reaches WindowProc at once, and the loop run afterwards lets the dialog act
    // on them.
    void TypeLive(const std::string& text)
    {
        for (char c : text)
            Type(c);
        RunFor(30);
    }
    void Press(int32_t key)
    {
        Post(MsgKeyDown, uint32_t(key));
        Post(MsgKeyUp, uint32_t(key));
        RunFor(30);
    }
    bool StoredJumpTime(std::string& text)
    {
        SettingsStore::Value stored;
        if (!SettingsStore(SettingsStore::PathFor("DemoTest")).Read("DemoJumpTime", stored))
            return false;
        text = stored.data;
        return true;
    }
};

TEST_F(PlayerDialogTest, MarkerListJumpsToADoubleClickedMarkerAhead)
{
    StepTo(200);
    // The marker at 100 is already behind update 200, so it is not listed.
    app->demo.markerList = {{"start", 100}, {"boss", 2500}, {"end", 2990}};
    Type('l');
    auto* list = dynamic_cast<MarkerListDialog*>(PlayerDialog());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->header, "Marker List");
    EXPECT_EQ(app->widgetManager->modalWidget, list);
    // Only the markers ahead, with their time before the end (3000 updates).
    ASSERT_EQ(list->rows.size(), 2u);
    // (3000 - 2500) updates at 100 a second is 5 s before the end.
    EXPECT_EQ(list->rows[0].text, "boss (00:00:05)");
    EXPECT_EQ(list->rows[0].update, 2500);
    EXPECT_EQ(list->rows[1].text, "end (00:00:00)");

    const int32_t frozenAt = app->updateCount;
    RunFor(500);
    EXPECT_EQ(app->updateCount, frozenAt); // the recording stands still meanwhile

    const Rect rows = list->ListRect();
    // The middle of the first row: the dialog top, plus the list top, plus a 2-pixel inset, plus
    // half a row.
    const int32_t firstRowY = list->y + rows.y + 2 + list->RowHeight() / 2;
    Click(list->x + rows.x + 10, firstRowY); // a single click only selects
    EXPECT_EQ(list->selected, 0);
    EXPECT_EQ(PlayerDialog(), list);
    Click(list->x + rows.x + 10, firstRowY, true);
    EXPECT_EQ(app->demoJumpTarget, 2500);
    EXPECT_EQ(PlayerDialog(), nullptr);
    EXPECT_EQ(app->widgetManager->modalWidget, nullptr);
    // The fast-forward ran (the clock stood still) and normal pace followed.
    EXPECT_GE(app->updateCount, 2500);
    EXPECT_LE(app->updateCount, 2504);
}

TEST_F(PlayerDialogTest, MarkerListKeysAndCloseButton)
{
    StepTo(10);
    app->demo.markerList = {{"a", 1000}, {"b", 2000}};
    Type('L');
    auto* list = dynamic_cast<MarkerListDialog*>(PlayerDialog());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->yesButton->label, "Close");
    Press(KeyDown);
    Press(KeyDown);
    Press(KeyDown); // stays on the last row
    EXPECT_EQ(list->selected, 1);
    Press(KeyUp);
    // Up returns to row 0, whose marker at 1000 becomes the target.
    Press(KeyReturn);
    EXPECT_EQ(app->demoJumpTarget, 1000);
    EXPECT_EQ(PlayerDialog(), nullptr);

    app->demoJumpTarget = 0;
    Type('l');
    ASSERT_NE(PlayerDialog(), nullptr);
    ClickMiddle(*PlayerDialog()->yesButton); // closes without a jump
    EXPECT_EQ(PlayerDialog(), nullptr);
    EXPECT_EQ(app->demoJumpTarget, 0);
}

TEST_F(PlayerDialogTest, JumpToTimeTakesTheTypedTimeAndStoresIt)
{
    StepTo(100);
    app->JumpToTime("0:20"); // stored by an earlier use
    app->demoJumpTarget = 0;
    Type('j');
    auto* jump = dynamic_cast<JumpToTimeDialog*>(PlayerDialog());
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->header, "Jump To Time");
    EXPECT_EQ(jump->yesButton->label, "Ok");
    EXPECT_EQ(jump->noButton->label, "Cancel");
    // The stored text fills the field in advance, selected in full so that typing replaces it.
    EXPECT_EQ(jump->text, "0:20");
    EXPECT_TRUE(jump->allSelected);
    EXPECT_TRUE(jump->hasFocus);

    TypeLive("0:105"); // replaces the selected text; "0" and "5" are no player keys now
    Press(KeyBack);
    // Backspace removes the trailing 5, leaving 10 seconds.
    EXPECT_EQ(jump->text, "0:10");
    EXPECT_EQ(app->demoJumpTarget, 0);
    Press(KeyReturn);
    // 3000 - (10 + 1) * 1000 / 10 updates.
    EXPECT_EQ(app->demoJumpTarget, 1900);
    EXPECT_EQ(PlayerDialog(), nullptr);
    std::string stored;
    ASSERT_TRUE(StoredJumpTime(stored));
    EXPECT_EQ(stored, std::string("0:10\0", 5));
    EXPECT_GE(app->updateCount, 1900);
    EXPECT_LE(app->updateCount, 1904);
}

TEST_F(PlayerDialogTest, JumpToTimeCancelChangesNothing)
{
    StepTo(100);
    struct Case {
        const char* name;
        std::function<void(Dialog&)> cancel;
    };
    const Case cases[] = {
        {"Cancel button", [this](Dialog& d) { ClickMiddle(*d.noButton); }},
        {"Escape", [this](Dialog&) { Press(KeyEscape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type('j');
        Dialog* jump = PlayerDialog();
        ASSERT_NE(jump, nullptr);
        TypeLive("5");
        c.cancel(*jump);
        EXPECT_EQ(PlayerDialog(), nullptr);
        EXPECT_EQ(app->demoJumpTarget, 0);
        std::string stored;
        EXPECT_FALSE(StoredJumpTime(stored));
        // No burst of updates makes up for the time the dialog was open.
        const int32_t before = app->updateCount;
        RunFor(100);
        // 100 ms at 10 ms per update is about 10 updates, and catching up on the time the dialog
        // was open would exceed 11.
        EXPECT_LE(app->updateCount - before, 11);
        EXPECT_GE(app->updateCount - before, 9);
    }
}

TEST_F(PlayerDialogTest, ReplayedPointerAndHeldButtonsSurviveADialog)
{
    StepTo(50);
    // Places the tree's pointer where a replayed move would.
    app->widgetManager->OnMouseMove(300, 300); // where the recording's pointer is
    ASSERT_EQ(app->widgetManager->overWidget, widget.get());
    app->widgetManager->OnMouseDown(300, 300, 1); // a replayed button held down
    log.clear();
    Type('j');
    EXPECT_EQ(PlayerDialog(), nullptr); // waits: opening now would break the capture
    app->widgetManager->OnMouseUp(300, 300, 1);
    RunFor(30);
    Dialog* jump = PlayerDialog();
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "up 300,300 1"), 1); // the recorded release only

    Click(jump->x + 30, jump->y + 5); // the live pointer moves the tree's
    EXPECT_NE(app->widgetManager->lastMouseX, 300);
    Press(KeyEscape);
    EXPECT_EQ(PlayerDialog(), nullptr);
    // Closing the dialog puts the tree back at the replayed pointer and over the replayed widget.
    EXPECT_EQ(app->widgetManager->lastMouseX, 300);
    EXPECT_EQ(app->widgetManager->lastMouseY, 300);
    EXPECT_EQ(app->widgetManager->overWidget, widget.get());
}

} // namespace
} // namespace Kiva
