// The window side of the application base: creating the main window, the
// window procedure and its queue, focus, screen modes, cursors, the single
// instance, links, the idle suspension and the debug keys.
#include "engine/app/KivaAppBase.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "engine/graphics/DisplayDevice.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/imagelib/ImageLib.h"
#include "engine/platform/Clock.h"
#include "engine/platform/SingleInstance.h"
#include "engine/platform/SystemClock.h"
#include "engine/platform/SystemPaths.h"
#include "engine/platform/VirtualKey.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

namespace {

// Relies on the mouse message ids forming one contiguous range from MsgMouseMove to
// MsgMButtonDblClk.
bool IsMouseMessage(uint32_t m) { return m >= MsgMouseMove && m <= MsgMButtonDblClk; }

// Only these kinds and mouse messages reach messageQueue. WindowProc handles a few other kinds
// itself and returns for the rest.
bool IsQueuedMessage(uint32_t m)
{
    switch (m) {
    case MsgMove:
    case MsgSize:
    case MsgClose:
    case MsgSysColorChange:
    case MsgDisplayChange:
    case MsgKeyDown:
    case MsgKeyUp:
    case MsgChar:
    case MsgSysKeyDown:
    case MsgSysKeyUp:
    case MsgTimer:
    case MsgMouseWheel:
    case MsgActivateApp:
        return true;
    default:
        return IsMouseMessage(m);
    }
}

SystemCursor CursorForKind(int32_t kind)
{
    // Indexed by cursor kind; kinds 11 and 12 both hide the system cursor. There are 13 entries,
    // the same count ApplyCursor allows when it indexes cursorImages.
    static const SystemCursor table[] = {
        SystemCursor::Arrow,    SystemCursor::Hand,   SystemCursor::Drag,    SystemCursor::IBeam,
        SystemCursor::No,       SystemCursor::SizeAll, SystemCursor::SizeNESW, SystemCursor::SizeNS,
        SystemCursor::SizeNWSE, SystemCursor::SizeWE, SystemCursor::Wait,    SystemCursor::Hidden,
        SystemCursor::Hidden,
    };
    // Negative or too-large kinds fall back to the arrow.
    if (kind < 0 || kind >= int32_t(std::size(table)))
        return SystemCursor::Arrow;
    return table[kind];
}

} // namespace

// ---------------------------------------------------------------------------
// Main window and screen modes

Point KivaAppBase::PlaceWindow(const Rect& work, int32_t outerWidth, int32_t outerHeight, int32_t prefX,
                               int32_t prefY)
{
    // prefX -1 means no saved position. The window is centred horizontally and placed 0.382 of the
    // spare height down; a 1000-high work area and a 600-high window give y = work.y + 152.
    if (prefX == -1) {
        return {work.x + (work.width - outerWidth) / 2,
                work.y + int32_t(double(work.height - outerHeight) * 0.382)};
    }
    // A saved position is clamped to a 4-pixel margin inside the work area. For example, right
    // edge 1920, width 800 and prefX 1200 give x 1116. For a window larger than the area, the
    // right and bottom clamps win, so x or y can end up above or left of the margin.
    int32_t x = std::max(prefX, work.x + 4);
    int32_t y = std::max(prefY, work.y + 4);
    int32_t right = work.x + work.width;
    int32_t bottom = work.y + work.height;
    if (x + outerWidth >= right - 4)
        x = right - 4 - outerWidth;
    if (y + outerHeight >= bottom - 4)
        y = bottom - 4 - outerHeight;
    return {x, y};
}

WindowDesc KivaAppBase::MakeWindowDesc()
{
    WindowDesc desc;
    desc.title = windowTitle;
    desc.width = width;
    desc.height = height;
    desc.maximizable = allowMaximize;
    // A demo always plays in a window.
    bool windowed = windowedRequested || playingDemo;
    desc.fullScreen = !windowed;
    if (windowed) {
        // Window positions here name the client area's origin, and the frame
        // belongs to the desktop, so the outer size is the client size.
        Point p = PlaceWindow(windowSystem->GetWorkArea(), width, height, preferredX, preferredY);
        desc.x = p.x;
        desc.y = p.y;
    }
    return desc;
}

void KivaAppBase::CreateMainWindow()
{
    // The old window is moved out while the display's lock is held, the same lock taken when the
    // new window is installed and when TakeScreenshot copies the screen. It is then destroyed
    // after the lock is released.
    if (mainWindow != nullptr) {
        widgetManager->screenImage = nullptr;
        std::unique_ptr<PlatformWindow> old;
        if (display != nullptr) {
            std::lock_guard<std::recursive_mutex> guard(display->GetLock());
            old = std::move(mainWindow);
        }
        old.reset();
        mainWindow.reset();
    }
    WindowDesc desc = MakeWindowDesc();
    std::unique_ptr<PlatformWindow> window = windowSystem->CreateMainWindow(desc);
    if (window == nullptr) {
        ShowFatalError(GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
                       "the window could not be created");
        ExitProcess(1);
    }
    // Records the mode that was asked for; the InitDisplay result below may still switch to the
    // other mode.
    isWindowed = !desc.fullScreen;

    // The display is created once and kept across later window recreations.
    if (display == nullptr)
        display = environment.createDisplay(width, height);
    {
        std::lock_guard<std::recursive_mutex> guard(display->GetLock());
        mainWindow = std::move(window);
    }

    // Each failure branch below either ends in a fatal exit or switches mode, which recreates the
    // window or reinitialises 3D and returns from this call.
    int32_t code = InitDisplay();
    // If full screen fails while full screen was asked for, it is marked unavailable and windowed
    // mode is tried. If windowed mode then also fails, the check below finds no mode left and
    // exits.
    if ((code == DisplayDevice::ResultFullScreenFailed || code == DisplayDevice::ResultDisplayModeFailed) &&
        !windowedRequested) {
        fullScreenUnavailable = true;
        SetWindowed(true);
        return;
    }
    // Setting windowedUnavailable makes SwitchScreenMode force full screen for the rest of the
    // run.
    if (code == DisplayDevice::ResultWindowedUnavailable && windowedRequested) {
        if (fullScreenUnavailable) {
            ShowFatalError(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
            ExitProcess(1);
        }
        windowedUnavailable = true;
        SetWindowed(false);
        return;
    }
    // A 3D failure drops to 2D and reinitialises on the same window rather than recreating it.
    if (code == DisplayDevice::Result3DFailed) {
        Set3DMode(false, true);
        return;
    }
    // Any other failure retries in 2D if 3D was on; only a failure in 2D is fatal.
    if (code != DisplayDevice::ResultOk) {
        if (display->Is3D()) {
            Set3DMode(false, true);
            return;
        }
        ShowFatalError(GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
                       display->GetResultName(code) + " " + display->GetErrorText());
        ExitProcess(1);
    }

    // Resyncs focus with the new window. A recorded minimise is undone (unmuting when muting
    // follows focus), and focus is recomputed if activity changed.
    bool wasActive = active;
    minimizedNow = false;
    active = mainWindow->IsActive();
    if (minimized) {
        if (muteOnFocusLoss)
            Unmute(true);
        minimized = false;
        RecomputeFocus();
    }
    if (active != wasActive)
        RecomputeFocus();
    TakeNewDisplay();
    // The timer interval is at least 1 ms, even when updateIntervalMs is zero or negative.
    windowSystem->SetTimer(mainWindow->GetId(), mainTimerId, uint32_t(std::max(updateIntervalMs, 1)));
}

void KivaAppBase::Set3DMode(bool use3D, bool reinitialise)
{
    // want3D is stored even when nothing else changes, such as before the display exists.
    want3D = use3D;
    if (display == nullptr || display->Is3D() == use3D)
        return;
    changed3DThisSession = true;
    display->Set3D(use3D);
    // With reinitialise false the caller must bring the display up itself, as SwitchScreenMode
    // does by recreating the window straight after.
    if (!reinitialise)
        return;
    int32_t code = InitDisplay();
    if (code != DisplayDevice::ResultOk) {
        // A 3D failure shows an error and retries once in 2D; that attempt either succeeds or ends
        // the process.
        if (use3D) {
            ShowFatalError("aResult != DDInterface::RESULT_OK");
            Set3DMode(false, reinitialise);
            return;
        }
        ShowFatalError(GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
                       display->GetResultName(code) + " " + display->GetErrorText());
        ExitProcess(1);
    }
    TakeNewDisplay();
}

void KivaAppBase::SwitchScreenMode(bool windowed, bool use3D, bool force)
{
    if (windowedUnavailable)
        windowed = false;
    // If the window mode is unchanged and not forced, only the 3D setting can change, and it
    // changes in place without a new window.
    if (windowed == windowedRequested && !force) {
        Set3DMode(use3D, true);
        return;
    }
    Set3DMode(use3D, false);
    windowedRequested = windowed;
    CreateMainWindow();
    if (mainWindow != nullptr)
        mainWindow->Show(!urlPending);
    ResetTiming();
}

void KivaAppBase::SetWindowed(bool windowed)
{
    // Keeps the current 3D state; with no display yet it asks for 2D.
    SwitchScreenMode(windowed, display != nullptr && display->Is3D(), false);
}

// force makes SwitchScreenMode recreate the window even though the mode is unchanged.
void KivaAppBase::RecreateScreen() { SwitchScreenMode(windowedRequested, display != nullptr && display->Is3D(), true); }

// ---------------------------------------------------------------------------
// The window procedure and the queue

bool KivaAppBase::WindowProc(const WindowMessage& m)
{
    // In screen saver mode, input that ends the saver is turned into a close, and the original
    // message stops here.
    if (screenSaverMode && FilterScreenSaverMessage(m))
        return !shuttingDown;
    uint32_t mainId = mainWindow != nullptr ? mainWindow->GetId() : 0;
    // Messages for other windows are ignored, except session end and display changes, which
    // concern the whole app.
    bool forUs = m.window == mainId || m.window == invisibleWindowId || m.message == MsgEndSession ||
                 m.message == MsgDisplayChange;
    if (!forUs)
        return !shuttingDown;

    switch (m.message) {
    case MsgEnable:
        disabled = m.wParam == 0;
        return true;
    // Painting is done at once rather than queued, and only when initialised, shown and running.
    case MsgPaint:
        if (initialized && !hidden && running)
            PresentScreen();
        return true;
    case MsgEndSession:
        Shutdown();
        return false;
    case MsgNotify:
        if (m.window == mainId)
            OnNotifyMessage(m.wParam, m.lParam);
        return true;
    // Activity is updated on arrival, before the copy is queued, so active is already current when
    // ProcessDeferredMessage handles it. During playback the live activation is ignored.
    case MsgActivateApp:
        if (m.window == mainId && !playingDemo)
            active = m.wParam != 0;
        break;
    default:
        break;
    }
    // While a system dialog is open, queueable messages are dropped rather than held for later.
    if (!IsQueuedMessage(m.message) || inSystemDialog)
        return !shuttingDown;

    bool keyMessage = m.message == MsgKeyDown || m.message == MsgKeyUp || m.message == MsgSysKeyDown ||
                      m.message == MsgSysKeyUp;
    // Ctrl and Alt are tracked here from raw key messages, so HandleKeyEarly sees their state
    // before anything is queued.
    if (keyMessage) {
        bool down = m.message == MsgKeyDown || m.message == MsgSysKeyDown;
        if (m.wParam == uint32_t(KeyControl))
            ctrlDown = down;
        if (m.wParam == uint32_t(KeyAlt))
            altDown = down;
        if (down && HandleKeyEarly(int32_t(m.wParam), ctrlDown, altDown))
            return !shuttingDown;
    }
    if (playingDemo) {
        // A player key is the player's alone: not queued, so that a dialog
        // it opens does not receive it too.
        if (m.message == MsgChar && !IsPlayerDialogOpen()) {
            HandleDemoChar(m.wParam);
            return !shuttingDown;
        }
        // Debug keys still work during playback; the key itself is queued and then dropped in
        // ProcessDeferredMessage unless a player dialog is open.
        if (m.message == MsgKeyDown || m.message == MsgSysKeyDown)
            HandleDebugKey(int32_t(m.wParam));
    }

    // Once a close is queued, every message arriving after it is dropped.
    bool closeQueued = std::any_of(messageQueue.begin(), messageQueue.end(),
                                   [](const WindowMessage& q) { return q.message == MsgClose; });
    bool drop = closeQueued;
    // A timer message is dropped when the queue already ends with one. For example, three ticks
    // arriving while the loop is busy queue only the first; a key between them lets a later tick
    // through.
    if (m.message == MsgTimer && !messageQueue.empty() && messageQueue.back().message == MsgTimer)
        drop = true;
    // At most one colour or display change is pending at a time, since both are handled the same
    // way.
    if (m.message == MsgSysColorChange || m.message == MsgDisplayChange) {
        drop = drop || std::any_of(messageQueue.begin(), messageQueue.end(), [](const WindowMessage& q) {
                   return q.message == MsgSysColorChange || q.message == MsgDisplayChange;
               });
    }
    if (!drop)
        messageQueue.push_back(m);

    // minimizedNow changes on arrival, whereas minimized changes only when the queued size message
    // is processed.
    if (m.message == MsgSize)
        minimizedNow = m.wParam == SizeMinimized;
    // OnCloseRequested runs on arrival; the shutdown itself waits until the queued close is
    // processed.
    if (m.message == MsgClose)
        OnCloseRequested();
    return !shuttingDown;
}

// Handles one queued message and returns whether more remain, so a caller can loop until it
// returns false.
bool KivaAppBase::ProcessDeferredMessage()
{
    if (messageQueue.empty())
        return false;
    WindowMessage m = messageQueue.front();
    messageQueue.pop_front();
    bool isMain = mainWindow != nullptr && m.window == mainWindow->GetId();
    bool closesUs = m.message == MsgClose && (isMain || m.window == invisibleWindowId);
    // Every dequeued message is recorded, with flags for the main and invisible windows, before
    // playback or shutdown can skip it.
    if (recordingDemo && !shuttingDown)
        demo.RecordMessage(updateCount, m, isMain, isMain || m.window == invisibleWindowId);
    if (playingDemo) {
        // The live input is dropped unless a player dialog takes it; only a
        // real close is honoured.
        if (closesUs) {
            closeRequested = true;
            Shutdown();
        } else if (IsPlayerDialogOpen()) {
            DeliverInput(m);
        }
        return !messageQueue.empty();
    }

    switch (m.message) {
    case MsgActivateApp:
        if (isMain && !shuttingDown && !hidden) {
            RecomputeFocus();
            // In full screen, regaining activity repaints the whole tree. Losing activity while a
            // link is pending counts as the link having opened.
            if (active && !isWindowed)
                widgetManager->InvalidateAll();
            if (urlPending && !active)
                OnUrlOpened(pendingUrl);
        }
        break;
    case MsgMove:
        // Only a restored windowed position becomes the preferred position, so a minimised or
        // maximised place is never saved.
        if (isMain && windowedRequested && !mainWindow->IsMinimized() && !mainWindow->IsMaximized()) {
            Point p = mainWindow->GetPosition();
            preferredX = p.x;
            preferredY = p.y;
        }
        break;
    case MsgSize:
        if (isMain && !shuttingDown) {
            bool nowMinimized = m.wParam == SizeMinimized;
            if (nowMinimized != minimized) {
                minimized = nowMinimized;
                if (minimized) {
                    if (muteOnFocusLoss)
                        Mute(true);
                } else {
                    if (muteOnFocusLoss)
                        Unmute(true);
                    widgetManager->InvalidateAll();
                }
            }
            RecomputeFocus();
            // Maximising switches to full screen instead of enlarging the window.
            if (m.wParam == SizeMaximized) {
                SetWindowed(false);
            } else if (!minimized && display != nullptr) {
                // The player may resize the window: input mapping follows the
                // picture's new place.
                widgetManager->SetScreenRects(display->GetPresentationRect(),
                                              {screenOffsetX, screenOffsetY, screenWidth, screenHeight});
                widgetManager->InvalidateAll();
            }
        }
        break;
    case MsgSysColorChange:
    case MsgDisplayChange:
        widgetManager->SystemColorsChangedTree();
        widgetManager->InvalidateAll();
        break;
    case MsgKeyDown:
    case MsgSysKeyDown: {
        // lastInputTime, which CheckIdle reads, takes the last timer tick rather than the current
        // time.
        lastInputTime = lastTimerTick;
        int32_t key = int32_t(m.wParam);
        // Return arriving as a system key-down toggles the window mode, unless either mode has
        // been marked unavailable; it never reaches the widgets.
        if (key == KeyReturn && m.message == MsgSysKeyDown) {
            if (!windowedUnavailable && !fullScreenUnavailable) {
                SetWindowed(!windowedRequested);
                ForgetPressedKeys();
            }
            break;
        }
        // Ctrl+Alt+D toggles the debug keys. This check reads the widget manager's key table, not
        // ctrlDown and altDown.
        if (key == 'D' && widgetManager->keyDown[KeyControl] && widgetManager->keyDown[KeyAlt]) {
            debugKeysEnabled = !debugKeysEnabled;
            break;
        }
        // A key that HandleDebugKey reports as handled stops here; F2 returns false, so it still
        // reaches the widgets.
        if (debugKeysEnabled && HandleDebugKey(key))
            break;
        widgetManager->OnKeyDown(key);
        break;
    }
    case MsgKeyUp:
    case MsgSysKeyUp:
    case MsgChar:
        lastInputTime = lastTimerTick;
        DeliverInput(m);
        break;
    case MsgTimer:
        // While hidden or not running, timer work is skipped and the tick is discarded.
        if (!hidden && running)
            ProcessTimerMessage();
        break;
    default:
        DeliverInput(m);
        break;
    }

    // Shutdown follows the message's own handling in the switch above.
    if (closesUs) {
        closeRequested = true;
        Shutdown();
    }
    return !messageQueue.empty();
}

void KivaAppBase::DeliverInput(const WindowMessage& m)
{
    switch (m.message) {
    case MsgKeyDown:
    case MsgSysKeyDown:
        widgetManager->OnKeyDown(int32_t(m.wParam));
        break;
    case MsgKeyUp:
    case MsgSysKeyUp:
        widgetManager->OnKeyUp(int32_t(m.wParam));
        break;
    case MsgChar:
        widgetManager->OnKeyChar(char32_t(m.wParam));
        break;
    case MsgMouseWheel:
        // The wheel delta sits signed in wParam's high word; dividing by 120 gives whole steps.
        // For example, -240 gives -2 and 60 gives 0.
        widgetManager->OnMouseWheel(HighWordSigned(m.wParam) / 120);
        break;
    default:
        // Mouse input is ignored while hidden.
        if (IsMouseMessage(m.message) && !hidden)
            ProcessMouseMessage(m);
        break;
    }
}

void KivaAppBase::ProcessTimerMessage()
{
    // A second instance's request to come forward is looked for at the
    // timer's pace rather than on every pass of the loop.
    if (singleInstance->PollNotification() && mainWindow != nullptr)
        WindowProc({mainWindow->GetId(), MsgNotify, 0, 0});
    // A gap of more than 500 ms between ticks starts a new run at now. The link checks below wait
    // until a run has lasted 5 s.
    uint32_t now = clock->NowMs();
    if (TimeDiff(now, lastTimerTick) > 500)
        timerRunStart = now;
    lastTimerTick = now;
    // After 5 s of steady ticks, a pending link counts as opened once 8 s have passed with the app
    // inactive, or as failed after 12 s with it still active. For example, a link opened at 0 with
    // the app staying active fails at the first tick past 12 s.
    if (urlPending && TimeDiff(now, timerRunStart) > 5000) {
        if (TimeDiff(now, urlOpenTime) > 8000 && !active)
            OnUrlOpened(pendingUrl);
        else if (TimeDiff(now, urlOpenTime) > 12000 && active)
            OnUrlOpenFailed(pendingUrl);
    }
    if (mainWindow == nullptr)
        return;
    Point client;
    bool over = mainWindow->GetMousePosition(client);
    Point size = mainWindow->GetClientSize();
    // The pointer is inside only within the client size, excluding the right and bottom edges.
    bool inside = over && client.x >= 0 && client.y >= 0 && client.x < size.x && client.y < size.y;
    if (inside != mouseInWindow) {
        // Entering and leaving are written as demo events so playback can replay the crossings.
        if (recordingDemo && !shuttingDown)
            demo.WriteLongEvent(updateCount, inside ? DemoStream::LongMouseEnter : DemoStream::LongMouseLeave);
        if (!inside)
            widgetManager->OnMouseExit();
        mouseInWindow = inside;
        ApplyCursor();
    }
}

void KivaAppBase::ProcessMouseMessage(const WindowMessage& m)
{
    // lParam holds the window x in its signed low word and y in its signed high word. The widget
    // manager maps them to logical coordinates.
    Point logical = widgetManager->MapWindowToLogical(LowWordSigned(m.lParam), HighWordSigned(m.lParam));
    int32_t x = logical.x;
    int32_t y = logical.y;
    lastInputTime = lastTimerTick;
    widgetManager->OnMouseMove(x, y);
    if (!mouseInWindow) {
        if (recordingDemo)
            demo.WriteLongEvent(updateCount, DemoStream::LongMouseEnter);
        mouseInWindow = true;
        ApplyCursor();
    }
    // The click count encodes the button: positive for left, negative for right and 3 for middle,
    // with double clicks as 2 and -2.
    auto press = [&](int32_t clickCount) {
        if (mainWindow != nullptr)
            mainWindow->SetMouseCapture(true);
        widgetManager->OnMouseDown(x, y, clickCount);
    };
    auto release = [&](int32_t clickCount, int32_t bit) {
        // heldButtons bits are 1 left, 2 right and 4 middle, and capture is released only when the
        // button going up is the last one held. For example, with left and right held (3),
        // releasing left leaves 2, so capture stays.
        if ((widgetManager->heldButtons & ~bit) == 0 && mainWindow != nullptr)
            mainWindow->SetMouseCapture(false);
        widgetManager->OnMouseUp(x, y, clickCount);
    };
    switch (m.message) {
    case MsgLButtonDown: press(1); break;
    case MsgLButtonDblClk: press(2); break;
    case MsgRButtonDown: press(-1); break;
    case MsgRButtonDblClk: press(-2); break;
    case MsgMButtonDown: press(3); break;
    case MsgLButtonUp: release(1, 1); break;
    case MsgRButtonUp: release(-1, 2); break;
    case MsgMButtonUp: release(3, 4); break;
    default: break;
    }
}

// Returns true when the message was consumed here and WindowProc should go no further.
bool KivaAppBase::FilterScreenSaverMessage(const WindowMessage& m)
{
    bool ends = false;
    switch (m.message) {
    case MsgMouseMove:
        // The first three mouse moves are absorbed; the fourth ends the saver.
        screenSaverMoves += 1;
        if (screenSaverMoves <= 3)
            return true;
        ends = true;
        break;
    case MsgActivateApp:
        ends = m.wParam == 0;
        break;
    case MsgClose:
    case MsgKeyDown:
    case MsgSysKeyDown:
    case MsgLButtonDown:
    case MsgRButtonDown:
    case MsgMButtonDown:
        ends = true;
        break;
    default:
        break;
    }
    // Only messages for the main window end the saver; everything else passes on to normal
    // handling.
    if (!ends || mainWindow == nullptr || m.window != mainWindow->GetId())
        return false;
    if (m.message == MsgClose)
        return false; // let the close through: it ends the saver
    // The ending message is replaced by a synthetic close sent through WindowProc, where it is
    // queued like a real one.
    WindowProc({m.window, MsgClose, 0, 0});
    return true;
}

void KivaAppBase::RecomputeFocus()
{
    // Effective focus needs the app active and not minimised. Work is done only when that value
    // changes.
    bool effective = active && !minimized;
    if (effective == effectiveFocus)
        return;
    effectiveFocus = effective;
    if (effective) {
        if (muteOnFocusLoss)
            Unmute(true);
        widgetManager->AppGainedFocus();
        OnFocusGained();
    } else {
        if (muteOnFocusLoss)
            Mute(true);
        widgetManager->AppLostFocus();
        OnFocusLost();
        // Losing focus also releases mouse capture and the widget manager's held buttons.
        if (mainWindow != nullptr)
            mainWindow->SetMouseCapture(false);
        widgetManager->ReleaseHeldButtons();
    }
}

// ---------------------------------------------------------------------------
// Cursors

void KivaAppBase::SetCursorKind(int32_t kind)
{
    cursorKind = kind;
    ApplyCursor();
}

void KivaAppBase::SetCustomCursorsEnabled(bool enabled)
{
    customCursorsEnabled = enabled;
    ApplyCursor();
}

void KivaAppBase::ApplyCursor()
{
    if (display == nullptr)
        return;
    // While hidden or with the pointer outside the window, the arrow is shown and the image cursor
    // is left as it was.
    if (hidden || !mouseInWindow) {
        windowSystem->SetCursor(SystemCursor::Arrow);
        return;
    }
    // Cursor images are used during playback, when custom cursors are on, or always for kind 12.
    // Otherwise the system cursor for the kind is shown and the image cursor cleared.
    Image* image = cursorKind >= 0 && cursorKind < 13 ? cursorImages[cursorKind] : nullptr;
    if (image != nullptr && (playingDemo || customCursorsEnabled || cursorKind == 12)) {
        // forceRedraw is set whenever SetCursorImage reports a change.
        if (display->SetCursorImage(image))
            forceRedraw = true;
        if (playingDemo) {
            // The drawn cursor shows the recorded pointer; the real one tells
            // whether it is over the window.
            Point client;
            bool over = mainWindow != nullptr && mainWindow->GetMousePosition(client);
            // This check uses the app's width and height, not the client size that
            // ProcessTimerMessage uses.
            bool inside = over && client.x >= 0 && client.y >= 0 && client.x < width && client.y < height;
            windowSystem->SetCursor(inside ? SystemCursor::Arrow : SystemCursor::No);
        } else {
            windowSystem->SetCursor(SystemCursor::Hidden);
        }
        systemCursorShown = false;
        return;
    }
    windowSystem->SetCursor(CursorForKind(cursorKind));
    if (display->SetCursorImage(nullptr))
        forceRedraw = true;
    systemCursorShown = true;
}

// ---------------------------------------------------------------------------
// Single instance, links, hiding

void KivaAppBase::OnAlreadyRunning()
{
    // With notification off, this returns and the second instance keeps running.
    if (!notifyOnSecondInstance)
        return;
    singleInstance->NotifyFirst();
    ExitProcess(0);
}

void KivaAppBase::OnNotifyMessage(uint32_t wParam, uint32_t)
{
    // Only wParam 0 brings the window forward; ProcessTimerMessage sends exactly that when another
    // instance has signalled.
    if (wParam != 0 || mainWindow == nullptr)
        return;
    if (mainWindow->IsMinimized())
        mainWindow->Restore();
    mainWindow->Raise();
}

bool KivaAppBase::OpenUrl(const std::string& url, bool quitAfter)
{
    // Asking again for the link already pending does nothing and reports success.
    if (urlPending && url == pendingUrl)
        return true;
    quitAfterUrl = quitAfter;
    urlPending = true;
    pendingUrl = url;
    urlOpenTime = clock->NowMs();
    // If the environment refuses the link, urlPending is cleared at once. Otherwise
    // ProcessTimerMessage and the activation handling decide later whether it opened.
    if (environment.openUrl(url))
        return true;
    OnUrlOpenFailed(url);
    return false;
}

void KivaAppBase::OnUrlOpenFailed(const std::string&) { urlPending = false; }

void KivaAppBase::OnUrlOpened(const std::string&)
{
    urlPending = false;
    // quitAfter takes effect only when the link counts as opened.
    if (quitAfterUrl)
        Shutdown();
}

void KivaAppBase::HideApp()
{
    // Music is silenced before the window is hidden, and ApplyCursor then falls back to the arrow
    // because hidden is set.
    SetMusicVolume(0);
    if (mainWindow != nullptr)
        mainWindow->Hide();
    hidden = true;
    ApplyCursor();
}

// ---------------------------------------------------------------------------
// Idle suspension and debug keys

void KivaAppBase::CheckIdle(uint32_t now)
{
    lastIdleCheck = now;
    // Idle suspension applies only in windowed mode and outside screen saver mode.
    if (!isWindowed || screenSaverMode)
        return;
    // The system screen saver settings are read at most every 10 s. The threshold is two seconds
    // short of the timeout and at least 1 s: a 60 s timeout gives 58000 ms, a 2 s timeout gives
    // 1000 ms.
    if (TimeDiff(now, lastScreenSaverRead) >= 10000) {
        lastScreenSaverRead = now;
        ScreenSaverInfo info = windowSystem->GetScreenSaverInfo();
        screenSaverEnabled = info.enabled;
        idleThresholdMs = std::max(info.timeoutSeconds - 2, 1) * 1000;
        if (!screenSaverEnabled)
            idleSuspended = false;
    }
    if (!screenSaverEnabled)
        return;
    int32_t idle = TimeDiff(now, lastInputTime);
    // Suspension ends once the system saver is not running and input has come within the
    // threshold. Resuming repaints the whole tree.
    if (idleSuspended) {
        if (!windowSystem->GetScreenSaverInfo().running && idle < idleThresholdMs) {
            idleSuspended = false;
            widgetManager->InvalidateAll();
        }
    } else if (idle > idleThresholdMs) {
        idleSuspended = true;
    }
}

// Only carriage return and r or R count as swallowed.
bool KivaAppBase::IsSystemCharSwallowed(char32_t c) { return c == U'\r' || c == U'r' || c == U'R'; }

bool KivaAppBase::HandleDebugKey(int32_t key)
{
    bool shift = widgetManager->keyDown[KeyShift];
    bool ctrl = widgetManager->keyDown[KeyControl];
    switch (key) {
    // F2 starts a timer and the next F2 shows the elapsed milliseconds. It returns false, so the
    // key still reaches the widgets.
    case KeyF2: {
        uint32_t now = clock->NowMs();
        if (profilerRunning) {
            profilerRunning = false;
            char text[64];
            std::snprintf(text, sizeof text, "Total Time: %.2f\n", double(TimeDiff(now, profilerStart)));
            ShowMessageBox(text, "Perf Results", BoxOk);
        } else {
            profilerRunning = true;
            profilerStart = now;
        }
        return false;
    }
    case KeyF8:
        // Shift+F8 toggles 3D with reinitialisation and then reports the resulting mode.
        if (shift && display != nullptr) {
            Set3DMode(!display->Is3D(), true);
            ShowMessageBox(std::string("3D-Mode: ") + (display->Is3D() ? "ON" : "OFF"), "Mode Switch", BoxOk);
        }
        return true;
    case KeyF11:
        // F11 takes a screenshot only without Shift, but the key is consumed in both cases.
        if (!shift)
            TakeScreenshot();
        return true;
    case KeyF10:
        // Ctrl+F10 toggles between quarter and normal speed, Shift+F10 leaves single stepping and
        // resets timing, and plain F10 enters single stepping.
        if (ctrl) {
            speedMultiplier = speedMultiplier == 0.25 ? 1.0 : 0.25;
        } else if (shift) {
            singleStepState = 0;
            ResetTiming();
        } else {
            singleStepState = 1;
        }
        return true;
    default:
        return false;
    }
}

std::string KivaAppBase::TakeScreenshot()
{
    // Only a memory-backed screen can be copied; any other screen returns an empty path.
    auto* screen = display != nullptr ? dynamic_cast<MemoryImage*>(display->GetScreenImage()) : nullptr;
    if (screen == nullptr)
        return {};
    std::string folder = appDataFolder + "_screenshots";
    if (!SystemPaths::CreateFolders(folder))
        return {};
    // The new file number is one past the largest imageN.png, so gaps are never reused: image1 and
    // image5 give image6. The nine-digit limit keeps stoi within int range.
    int largest = 0;
    std::error_code ec;
    const std::regex pattern("image([0-9]{1,9})\\.png");
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::smatch match;
        std::string name = entry.path().filename().string();
        if (std::regex_match(name, match, pattern))
            largest = std::max(largest, std::stoi(match[1].str()));
    }
    std::string path = folder + "/image" + std::to_string(largest + 1) + ".png";
    MemoryImage copy(screen->width, screen->height);
    {
        std::lock_guard<std::recursive_mutex> guard(display->GetLock());
        std::copy_n(screen->GetBits(), size_t(screen->width) * size_t(screen->height), copy.GetBits());
    }
    // The screen's alpha is not meaningful: save it opaque.
    uint32_t* bits = copy.GetBits();
    for (size_t i = 0; i < size_t(copy.width) * size_t(copy.height); ++i)
        bits[i] |= 0xFF000000u;
    // Returns the written path, or an empty string if the PNG could not be written.
    return ImageLib::WritePNG(path, copy) ? path : std::string();
}

} // namespace Kiva
