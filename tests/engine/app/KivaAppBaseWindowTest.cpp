/*
 * Runs KivaAppBase against a fake window system. WindowTest initializes the app and adds a
 * screen-sized LogWidget that records the input it receives as text. Deliver posts messages to the
 * fake windows and steps the loop, starting in LoopPump, until the app's message queue is empty.
 * The tests check window placement, message coalescing, minimising and focus, full-screen
 * toggling, capture, coordinate mapping, URL opening, cursors, debug keys and the second-instance
 * signal. Later tests cover screenshots, image loading, shared images and idle suspension.
 */
#include "AppTestFixture.h"

#include <cstdlib>
#include <fstream>

#include "engine/graphics/Graphics.h"
#include "engine/imagelib/ImageLib.h"

#include "engine/platform/SingleInstance.h"
#include "engine/platform/VirtualKey.h"

namespace Kiva {
namespace {

class WindowTest : public AppTest {
protected:
    // The widget covers the whole logical screen so that every coordinate used here hits it. The
    // log is cleared so nothing from setup shows up.
    void SetUp() override
    {
        AppTest::SetUp();
        app->Initialize();
        target = std::make_unique<LogWidget>(log);
        target->SetBounds(0, 0, app->width, app->height);
        app->widgetManager->AddChild(target.get());
        log.clear();
    }
    void TearDown() override
    {
        // The widget is detached from the manager before the base tear-down, since target owns it
        // and destroys it together with the fixture.
        app->widgetManager->RemoveAllChildren(false, false);
        AppTest::TearDown();
    }

    // Hands the messages to the window procedure, then runs the loop until
    // the queue is empty again.
    void Deliver(const std::vector<WindowMessage>& messages)
    {
        for (const WindowMessage& m : messages)
            windows.Post(m);
        // Forcing LoopPump makes the first step read the queue. Up to 100 further steps follow
        // while messages remain.
        bool updated = false;
        app->loopState = KivaAppBase::LoopPump;
        app->StepLoop(updated);
        for (int i = 0; i < 100 && app->GetQueuedMessageCount() > 0; ++i)
            app->StepLoop(updated);
    }
    // Builds a message addressed to the app's main window.
    WindowMessage Msg(uint32_t message, uint32_t wParam = 0, uint32_t lParam = 0)
    {
        return {MainId(), message, wParam, lParam};
    }

    std::vector<std::string> log;
    std::unique_ptr<LogWidget> target;
};

TEST_F(WindowTest, FirstWindowIsCentredAndPlacedAtGoldenSectionHeight)
{
    // (1920 - 640) / 2 = 640 centres the window across the screen, and the 10 ms timer period
    // matches the update step.
    ASSERT_EQ(windows.created.size(), 1u);
    // Work area 1920 x 1040, client 640 x 480.
    EXPECT_EQ(windows.created[0].x, 640);
    EXPECT_EQ(windows.created[0].y, 213); // trunc((1040 - 480) * 0.382)
    EXPECT_FALSE(windows.created[0].fullScreen);
    EXPECT_EQ(windows.timerPeriod, 10u);
}

// PlaceWindow keeps a 200 x 100 window at least 4 pixels inside the work area. At x 797 its right
// edge would be 997, past 1000 - 4 = 996, so x becomes 796; at 795 the edge is 995 and x is kept.
// Low positions move to 0 + 4 and 30 + 4 = 34.
TEST_F(WindowTest, PreferredPositionIsPulledIntoTheWorkArea)
{
    struct Case {
        int32_t prefX, prefY;
        Point expected;
    };
    const Rect work{0, 30, 1000, 700};
    const Case cases[] = {
        {100, 100, {100, 100}}, // inside: kept
        {-50, 0, {4, 34}},      // left and top margins
        {900, 650, {1000 - 4 - 200, 730 - 4 - 100}}, // right and bottom edges
        {795, 100, {795, 100}},                       // right edge 995: kept
        {797, 100, {796, 100}},                       // within the 4-pixel margin: moved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prefX << "," << c.prefY);
        EXPECT_EQ(TestApp::PlaceWindow(work, 200, 100, c.prefX, c.prefY), c.expected);
    }
}

// The first message at a new point is preceded by a move to it. The number after a press is the
// click count, with the middle button 3 and the right button negative, and the up after a double
// click reports a single click. Wheel deltas are divided by 120 and truncated toward zero: 240
// gives 2, -119 gives 0 and -360 gives -3.
TEST_F(WindowTest, QueuedMessagesReachTheWidgetsInOrder)
{
    struct Case {
        const char* name;
        std::vector<WindowMessage> messages;
        std::vector<std::string> expected;
    };
    const uint32_t id = MainId();
    const Case cases[] = {
        {"left click", {{id, MsgLButtonDown, 0, PackXY(10, 20)}, {id, MsgLButtonUp, 0, PackXY(10, 20)}},
         {"move 10,20", "down 10,20 1", "up 10,20 1"}},
        {"right double click", {{id, MsgRButtonDblClk, 0, PackXY(5, 6)}, {id, MsgRButtonUp, 0, PackXY(5, 6)}},
         {"move 5,6", "down 5,6 -2", "up 5,6 -1"}},
        {"middle", {{id, MsgMButtonDown, 0, PackXY(7, 8)}, {id, MsgMButtonUp, 0, PackXY(7, 8)}},
         {"move 7,8", "down 7,8 3", "up 7,8 3"}},
        {"left double", {{id, MsgLButtonDblClk, 0, PackXY(1, 2)}, {id, MsgLButtonUp, 0, PackXY(1, 2)}},
         {"move 1,2", "down 1,2 2", "up 1,2 1"}},
        {"wheel", {{id, MsgMouseWheel, uint32_t(240) << 16, 0}, {id, MsgMouseWheel, uint32_t(uint16_t(-119)) << 16, 0},
                   {id, MsgMouseWheel, uint32_t(uint16_t(-360)) << 16, 0}},
         {"wheel 2", "wheel 0", "wheel -3"}},
        {"keys", {{id, MsgKeyDown, 'A', 0}, {id, MsgChar, 'a', 0}, {id, MsgKeyUp, 'A', 0}},
         {"keydown 65", "char 97", "keyup 65"}},
    };
    // Key messages go to the focused widget, so the target takes focus once for all the cases.
    app->widgetManager->SetFocus(target.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Deliver(c.messages);
        EXPECT_EQ(log, c.expected);
    }
}

// Each pump step handles one queued key-down. loopState stays LoopPump while messages wait and
// becomes LoopReady after the last one.
TEST_F(WindowTest, OneQueuedMessageIsHandledPerPumpStep)
{
    app->widgetManager->SetFocus(target.get());
    for (uint32_t key : {uint32_t('A'), uint32_t('B'), uint32_t('C')})
        windows.Post(Msg(MsgKeyDown, key));
    bool updated = false;
    app->loopState = KivaAppBase::LoopPump;
    app->StepLoop(updated);
    EXPECT_EQ(log, (std::vector<std::string>{"keydown 65"}));
    EXPECT_EQ(app->loopState, KivaAppBase::LoopPump); // more are waiting
    app->StepLoop(updated);
    EXPECT_EQ(log.size(), 2u);
    app->StepLoop(updated);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(app->loopState, KivaAppBase::LoopReady);
}

// Ten main-timer messages leave a single entry, and three rounds of display and colour changes
// bring the queue only to two. A timer arriving after a key-down is queued separately, because the
// last queued message is not a timer.
TEST_F(WindowTest, TimerAndDisplayMessagesAreCoalesced)
{
    for (int i = 0; i < 10; ++i)
        app->WindowProc(Msg(MsgTimer, KivaAppBase::mainTimerId));
    EXPECT_EQ(app->GetQueuedMessageCount(), 1u);
    for (int i = 0; i < 3; ++i) {
        app->WindowProc(Msg(MsgDisplayChange));
        app->WindowProc(Msg(MsgSysColorChange));
    }
    EXPECT_EQ(app->GetQueuedMessageCount(), 2u);
    app->WindowProc(Msg(MsgKeyDown, 'A'));
    app->WindowProc(Msg(MsgTimer, KivaAppBase::mainTimerId)); // last is not a timer: queued
    EXPECT_EQ(app->GetQueuedMessageCount(), 4u);
}

// After MsgClose the window procedure queues nothing more. The close takes effect only when the
// queued message is processed, which sets closeRequested and starts the shutdown.
TEST_F(WindowTest, NothingIsQueuedAfterCloseAndCloseShutsDown)
{
    app->WindowProc(Msg(MsgClose));
    app->WindowProc(Msg(MsgKeyDown, 'A'));
    app->WindowProc(Msg(MsgLButtonDown, 0, PackXY(1, 1)));
    EXPECT_EQ(app->GetQueuedMessageCount(), 1u);
    EXPECT_FALSE(app->shuttingDown);
    app->ProcessDeferredMessage();
    EXPECT_TRUE(app->closeRequested);
    EXPECT_TRUE(app->shuttingDown);
}

// Minimising mutes once and loses focus once. Activation messages while minimised do not count as
// gaining focus. Restoring unmutes, bringing muteCount back to 0, and counts as the single focus
// gain.
TEST_F(WindowTest, MinimiseMutesAndRestoreUnmutesOnce)
{
    Deliver({Msg(MsgActivateApp, 1)});
    ASSERT_TRUE(app->active);
    EXPECT_FALSE(app->IsMuted());
    Deliver({Msg(MsgSize, SizeMinimized), Msg(MsgActivateApp, 0), Msg(MsgActivateApp, 1)});
    EXPECT_TRUE(app->minimized);
    EXPECT_TRUE(app->IsMuted());
    EXPECT_EQ(app->focusLost, 1);
    EXPECT_EQ(app->focusGained, 0); // activation while minimised is no real focus
    Deliver({Msg(MsgSize, SizeRestored)});
    EXPECT_FALSE(app->IsMuted());
    EXPECT_EQ(app->muteCount, 0);
    EXPECT_EQ(app->focusGained, 1);
}

// Losing activation releases everything still held. The widget gets the key-up for Q (81) and the
// button-up at the press point, heldButtons drops to 0, and capture ends.
TEST_F(WindowTest, FocusLossReleasesHeldButtonsAndKeys)
{
    Deliver({Msg(MsgActivateApp, 1)});
    app->widgetManager->SetFocus(target.get());
    Deliver({Msg(MsgLButtonDown, 0, PackXY(3, 4)), Msg(MsgKeyDown, 'Q')});
    log.clear();
    Deliver({Msg(MsgActivateApp, 0)});
    EXPECT_EQ(app->widgetManager->heldButtons, 0);
    EXPECT_FALSE(windows.lastWindow->captured);
    EXPECT_NE(std::find(log.begin(), log.end(), "keyup 81"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "up 3,4 1"), log.end());
}

// Alt+Enter arrives as a system key-down of Return and flips between full screen and a window. If
// full screen fails, the app falls back to a window and sets fullScreenUnavailable. From then on
// Alt+Enter creates no window at all.
TEST_F(WindowTest, AltEnterTogglesModeUnlessAModeFailed)
{
    Deliver({Msg(MsgSysKeyDown, KeyReturn)});
    EXPECT_FALSE(app->windowedRequested);
    EXPECT_FALSE(app->isWindowed);
    EXPECT_TRUE(windows.created.back().fullScreen);

    Deliver({Msg(MsgSysKeyDown, KeyReturn)});
    EXPECT_TRUE(app->isWindowed);

    displayPtr->failNextInit = DisplayDevice::ResultFullScreenFailed;
    Deliver({Msg(MsgSysKeyDown, KeyReturn)});
    EXPECT_TRUE(app->fullScreenUnavailable);
    EXPECT_TRUE(app->isWindowed); // fell back to a window
    size_t windowsMade = windows.created.size();
    Deliver({Msg(MsgSysKeyDown, KeyReturn)});
    EXPECT_TRUE(app->isWindowed);
    EXPECT_EQ(windows.created.size(), windowsMade); // nothing happened
}

// Maximising is taken as a request for full screen.
TEST_F(WindowTest, MaximisingSwitchesToFullScreen)
{
    Deliver({Msg(MsgSize, SizeMaximized)});
    EXPECT_FALSE(app->windowedRequested);
    EXPECT_FALSE(app->isWindowed);
}

// The move stores the window's position as the preferred position, which WriteSettings saves as
// PreferredX and PreferredY.
TEST_F(WindowTest, MovingRemembersThePreferredPosition)
{
    windows.lastWindow->position = {300, 200};
    Deliver({Msg(MsgMove, 0, PackXY(300, 200))});
    EXPECT_EQ(app->preferredX, 300);
    EXPECT_EQ(app->preferredY, 200);
}

// Capture is taken on the first press and released only when no button is held any longer.
TEST_F(WindowTest, MouseCaptureLastsWhileAnyButtonIsHeld)
{
    Deliver({Msg(MsgLButtonDown, 0, PackXY(3, 4)), Msg(MsgRButtonDown, 0, PackXY(3, 4))});
    EXPECT_TRUE(windows.lastWindow->captured);
    Deliver({Msg(MsgLButtonUp, 0, PackXY(3, 4))});
    EXPECT_TRUE(windows.lastWindow->captured);
    Deliver({Msg(MsgRButtonUp, 0, PackXY(3, 4))});
    EXPECT_FALSE(windows.lastWindow->captured);
}

// Client coordinates are scaled by 640 / 1280 = 0.5, so (200, 100) becomes (100, 50). Entry 0 of
// the log is the move.
TEST_F(WindowTest, WindowCoordinatesAreMappedToTheLogicalScreen)
{
    // The window was made twice as large: the picture fills it.
    windows.lastWindow->clientSize = {1280, 960};
    Deliver({Msg(MsgSize, SizeRestored, PackXY(1280, 960)), Msg(MsgLButtonDown, 0, PackXY(200, 100))});
    EXPECT_EQ(log.at(1), "down 100,50 1");
}

// While an open is pending, a second request for the same address returns true and opens nothing
// more. When opening fails, OpenUrl returns false and leaves nothing pending.
TEST_F(WindowTest, OpenUrlTwiceWhilePendingOpensOnce)
{
    EXPECT_TRUE(app->OpenUrl("https://example.org/", false));
    EXPECT_TRUE(app->OpenUrl("https://example.org/", false));
    EXPECT_EQ(openedUrls.size(), 1u);

    openUrlResult = false;
    EXPECT_FALSE(app->OpenUrl("https://example.org/other", false));
    EXPECT_FALSE(app->urlPending);
}

// While the app is running and the caller asked for it, losing activation after the open clears
// the pending URL and shuts the app down.
TEST_F(WindowTest, LinkOpenedWhileInactiveEndsTheRunWhenAsked)
{
    Deliver({Msg(MsgActivateApp, 1)});
    app->running = true;
    app->OpenUrl("https://example.org/", true);
    Deliver({Msg(MsgActivateApp, 0)}); // the browser came forward
    EXPECT_FALSE(app->urlPending);
    EXPECT_TRUE(app->shuttingDown);
}

// The main timer checks whether the mouse is inside the window. Cursor kinds then map to system
// cursors, and a kind with no mapping, such as 42, falls back to the arrow.
TEST_F(WindowTest, CursorKindsPickSystemCursors)
{
    windows.lastWindow->mouseOver = true;
    windows.lastWindow->mouse = {10, 10};
    app->running = true;
    Deliver({Msg(MsgTimer, KivaAppBase::mainTimerId)}); // the mouse-inside test
    ASSERT_TRUE(app->mouseInWindow);
    struct Case {
        int32_t kind;
        SystemCursor cursor;
    };
    const Case cases[] = {{0, SystemCursor::Arrow}, {1, SystemCursor::Hand}, {3, SystemCursor::IBeam},
                          {11, SystemCursor::Hidden}, {42, SystemCursor::Arrow}};
    for (const Case& c : cases) {
        app->SetCursorKind(c.kind);
        EXPECT_EQ(windows.cursor, c.cursor) << c.kind;
    }
    windows.lastWindow->mouseOver = false;
    Deliver({Msg(MsgTimer, KivaAppBase::mainTimerId)});
    EXPECT_FALSE(app->mouseInWindow);
}

// Ctrl+Alt+D turns the debug keys on. F10 with Ctrl held sets the speed to 0.25, while F10 alone
// sets single-step state 1, in which one loop step runs one update and the next runs none.
TEST_F(WindowTest, DebugKeysNeedCtrlAltDAndF10StepsOrSlowsDown)
{
    Deliver({Msg(MsgKeyDown, KeyF10)});
    EXPECT_EQ(app->singleStepState, 0); // debug keys are off
    Deliver({Msg(MsgKeyDown, KeyControl), Msg(MsgKeyDown, KeyAlt), Msg(MsgKeyDown, 'D'),
             Msg(MsgKeyUp, 'D'), Msg(MsgKeyUp, KeyAlt)});
    EXPECT_TRUE(app->debugKeysEnabled);
    Deliver({Msg(MsgKeyDown, KeyF10)}); // Ctrl still held
    EXPECT_EQ(app->speedMultiplier, 0.25);
    Deliver({Msg(MsgKeyUp, KeyControl), Msg(MsgKeyDown, KeyF10)});
    EXPECT_EQ(app->singleStepState, 1);
    int32_t before = app->updateCount;
    bool updated = false;
    app->loopState = KivaAppBase::LoopReady;
    app->StepLoop(updated); // one step
    app->StepLoop(updated); // then it waits
    EXPECT_EQ(app->updateCount, before + 1);
}

// A second SingleInstance cannot acquire the same mutex name but can still signal the first. The
// first instance checks for that signal on its main timer and brings its window forward.
TEST_F(WindowTest, SecondInstanceNotifiesTheFirst)
{
    SingleInstance second;
    EXPECT_FALSE(second.Acquire(app->productName + "Mutex", instanceFolder.string()));
    EXPECT_TRUE(second.NotifyFirst());
    windows.lastWindow->active = false;
    app->running = true;
    Deliver({Msg(MsgTimer, KivaAppBase::mainTimerId)}); // looked for at the timer's pace
    EXPECT_TRUE(windows.lastWindow->active);            // brought forward
}

} // namespace
} // namespace Kiva

namespace Kiva {
namespace {

// The data folder is fixed when Initialize runs, so XDG_DATA_HOME is set only around that call and
// then restored. Screenshots go to data/company/product/_screenshots and take the number after the
// highest imageN.png: none gives 1, an image7.png gives 8, and image12.jpg is ignored.
TEST_F(AppTest, ScreenshotsAreNumberedPngFilesBelowTheDataFolder)
{
    std::string dataHome = (instanceFolder / "data").string();
    const char* oldDataHome = std::getenv("XDG_DATA_HOME");
    std::string saved = oldDataHome != nullptr ? oldDataHome : "";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    app->companyName = "Maker";
    app->productName = "Shots";
    app->Initialize();
    if (oldDataHome != nullptr)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    // The screen is filled with (10, 200, 30), so the saved first pixel reads 0xFF0AC81E: opaque,
    // with 0x0A, 0xC8 and 0x1E as its channels.
    Graphics g(displayPtr->GetScreenImage());
    g.SetColor({10, 200, 30});
    g.FillRect(0, 0, app->width, app->height);
    std::string folder = dataHome + "/Maker/Shots/_screenshots";
    EXPECT_EQ(app->TakeScreenshot(), folder + "/image1.png");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/image7.png") << "x";
    std::ofstream(folder + "/image12.jpg") << "x"; // not a screenshot
    EXPECT_EQ(app->TakeScreenshot(), folder + "/image8.png");

    auto loaded = ImageLib::GetImage(folder + "/image1", false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->width, app->width);
    EXPECT_EQ(loaded->GetBits()[0], 0xFF0AC81Eu);
}

} // namespace
} // namespace Kiva

namespace Kiva {
namespace {

// LoadImageFile takes a path without its extension and returns a MemoryImage with the file's size
// and pixels. filePath keeps the name as given, and a missing file gives null. Pixel 5 was written
// as 5 * 40 = 200, which is 0xC8 in the low byte.
TEST_F(AppTest, LoadImageFileCopiesThePixelsIntoADisplayImage)
{
    app->Initialize();
    MemoryImage source(3, 2);
    for (int i = 0; i < 6; ++i)
        source.GetBits()[i] = 0xFF000000u | uint32_t(i * 40);
    std::string path = (instanceFolder / "small.png").string();
    ASSERT_TRUE(ImageLib::WritePNG(path, source));

    std::unique_ptr<Image> image = app->LoadImageFile((instanceFolder / "small").string(), true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->filePath, (instanceFolder / "small").string());
    auto* memory = dynamic_cast<MemoryImage*>(image.get());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->GetBits()[5], 0xFF0000C8u);

    EXPECT_EQ(app->LoadImageFile((instanceFolder / "missing").string(), false), nullptr);
}

} // namespace
} // namespace Kiva

namespace Kiva {
namespace {

// Shared images are cached by name, so a second request returns the same image with isNew false. A
// name starting with '!' makes an empty image instead of loading one, and a missing file gives an
// empty reference. RunUpdate drops entries that no reference holds, leaving only the blank image,
// which blank still holds.
TEST_F(AppTest, SharedImagesLoadOnceAndBlankNamesGiveAnEmptyImage)
{
    app->Initialize();
    MemoryImage source(4, 4);
    ASSERT_TRUE(ImageLib::WritePNG((instanceFolder / "tile.png").string(), source));
    std::string name = (instanceFolder / "tile").string();

    bool isNew = false;
    SharedImageRef first = app->GetSharedImage(name, "", isNew);
    ASSERT_TRUE(first);
    EXPECT_TRUE(isNew);
    SharedImageRef second = app->GetSharedImage(name, "", isNew);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(first.Get(), second.Get());

    SharedImageRef blank = app->GetSharedImage("!scratch", "", isNew);
    EXPECT_TRUE(isNew);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->width, 0);

    EXPECT_FALSE(app->GetSharedImage((instanceFolder / "nothing").string(), "", isNew));

    first.Release();
    second.Release();
    app->RunUpdate(); // purges what nobody holds
    EXPECT_EQ(app->sharedImages.Size(), 1u);
}

} // namespace
} // namespace Kiva

namespace Kiva {
namespace {

// With the desktop saver set to 5 s, the app suspends itself after 5 - 2 = 3 s without input: not
// at 1 s, but at 3.5 s. TryUpdate refuses while the app is suspended. Suspension holds while the
// saver runs and ends at 5 s, when the saver has stopped and input was only 1 s ago. The disabled
// setting is seen once it is read again after 10 s.
TEST_F(AppTest, IdleSuspensionLetsTheDesktopScreenSaverStart)
{
    windows.screenSaver = {true, 5, false}; // threshold (5 - 2) s
    app->Initialize();
    uint32_t t0 = clock.NowMs();
    app->lastInputTime = t0;
    app->CheckIdle(t0 + 1000);
    EXPECT_FALSE(app->idleSuspended);
    app->CheckIdle(t0 + 3500);
    EXPECT_TRUE(app->idleSuspended);
    EXPECT_FALSE(app->TryUpdate()); // no updates while suspended

    windows.screenSaver.running = true;
    app->lastInputTime = t0 + 4000;
    app->CheckIdle(t0 + 4500);
    EXPECT_TRUE(app->idleSuspended); // the saver runs: stay out of its way
    windows.screenSaver.running = false;
    app->CheckIdle(t0 + 5000);
    EXPECT_FALSE(app->idleSuspended);

    windows.screenSaver.enabled = false; // read again after 10 s
    app->CheckIdle(t0 + 9000);
    app->CheckIdle(t0 + 16000);
    EXPECT_FALSE(app->idleSuspended);
}

} // namespace
} // namespace Kiva
