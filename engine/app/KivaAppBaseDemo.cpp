// The demo side of the application base: replaying due events, the file,
// data synchronisation, fast-forward and the player's keys.
#include <algorithm>

#include "engine/app/CommandLine.h"
#include "engine/app/JumpToTimeDialog.h"
#include "engine/app/KivaAppBase.h"
#include "engine/app/MarkerListDialog.h"
#include "engine/app/SettingsStore.h"
#include "engine/platform/Clock.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

// Replays every event due at the current update. It stops early once the demo ends, shutdown
// starts or a player dialog opens, because the recording stands still while one is open.
void KivaAppBase::ApplyDemoEvents()
{
    DemoStream::Event event;
    while (playingDemo && !shuttingDown && !IsPlayerDialogOpen() && demo.TakeDueEvent(updateCount, event))
        ApplyDemoEvent(event);
    // Runs after the batch so that a replayed button release in this batch lets a player dialog,
    // held back while the button was down, open now.
    OpenPendingPlayerDialog();
}

void KivaAppBase::ApplyDemoEvent(const DemoStream::Event& e)
{
    // Mouse events carry no position of their own; they use the stream's current demo mouse
    // position.
    int32_t x = demo.demoMouseX;
    int32_t y = demo.demoMouseY;
    // Short events are mouse moves or button changes; for a button, e.value is the button passed
    // to the widget tree.
    if (e.shortForm) {
        if (e.type == DemoStream::ShortMouseMove)
            widgetManager->OnMouseMove(x, y);
        else if (e.down)
            widgetManager->OnMouseDown(x, y, e.value);
        else
            widgetManager->OnMouseUp(x, y, e.value);
        return;
    }
    switch (e.type) {
    case DemoStream::LongMouseMoveTo:
        widgetManager->OnMouseMove(x, y);
        break;
    case DemoStream::LongActivate:
        // A nonzero value means the window became active. In full screen (windowedRequested false)
        // regaining activation repaints everything, and losing it while a link is pending counts
        // as the link having opened.
        active = e.value != 0;
        RecomputeFocus();
        if (active && !windowedRequested)
            widgetManager->InvalidateAll();
        if (urlPending && !active)
            OnUrlOpened(pendingUrl);
        break;
    case DemoStream::LongSize: {
        // A nonzero value means minimised. The automatic mute and unmute happen only on a real
        // change, so repeated events do not stack muteCount. Focus is recomputed either way.
        bool nowMinimized = e.value != 0;
        if (!shuttingDown && nowMinimized != minimized) {
            minimized = nowMinimized;
            if (minimized) {
                Mute(true);
            } else {
                Unmute(true);
                widgetManager->InvalidateAll();
            }
        }
        RecomputeFocus();
        break;
    }
    case DemoStream::LongKeyDown:
        widgetManager->OnKeyDown(e.value);
        break;
    case DemoStream::LongKeyUp:
        widgetManager->OnKeyUp(e.value);
        break;
    case DemoStream::LongChar:
        // Only the low byte of the recorded value is used as the character.
        widgetManager->OnKeyChar(char32_t(e.value & 0xFF));
        break;
    case DemoStream::LongClose:
        Shutdown();
        break;
    case DemoStream::LongMouseEnter:
        mouseInWindow = true;
        ApplyCursor();
        break;
    case DemoStream::LongMouseLeave:
        widgetManager->OnMouseExit();
        mouseInWindow = false;
        ApplyCursor();
        break;
    case DemoStream::LongLoadingComplete:
        demo.demoLoadingMarker = true;
        break;
    case DemoStream::LongMouseWheel:
        widgetManager->OnMouseWheel(e.value);
        break;
    case DemoStream::LongDisplay:
        // Restores the window mode and refresh rate the recording had.
        windowedRequested = e.value != 0;
        refreshRate = e.refreshRate;
        break;
    default:
        break;
    }
}

// Runs updates back to back while the demo is below demoJumpTarget or in fast-forward, muting once
// for the whole run. It returns true after each redraw, which happens once a second of wall time
// or after a single step. It returns false, after unmuting, once nothing is wanted.
bool KivaAppBase::FastForwardDemo()
{
    auto wanted = [this] {
        return playingDemo && !IsPlayerDialogOpen() && (updateCount < demoJumpTarget || demoFastForward);
    };
    if (wanted()) {
        if (!mutedForFastForward) {
            Mute(true);
            mutedForFastForward = true;
        }
        // Every return lets the next loop step pump: the due events and the
        // player's keys must get in between fast-forwarded updates.
        loopState = LoopSettled;
        // The condition is checked again after each update, since updates and the player's keys
        // change it.
        while (wanted()) {
            ResetTiming();
            // When no update could run, this tick is finished without drawing.
            if (!TryUpdate())
                return true;
            ProcessDeferredDeletes();
            UpdateFraction(1.0f);
            ProcessDeferredDeletes();
            uint32_t now = clock->NowMs();
            // With 'n' at update 500, the target is 501 and demoStep is set, so exactly one update
            // runs, then a redraw.
            if (TimeDiff(now, lastFastForwardRedraw) >= 1000 || demoStep) {
                demoStep = false;
                lastFastForwardRedraw = now;
                Redraw();
                return true;
            }
        }
    }
    // Reached when fast-forward ends or was never wanted; undoes the one automatic mute taken
    // above.
    if (mutedForFastForward) {
        // The sound manager stops its sounds here once it exists.
        mutedForFastForward = false;
        Unmute(true);
    }
    return false;
}

bool KivaAppBase::ReadDemoHeader(std::string& message)
{
    if (!demo.ReadDemoHeader(demoFileName, productVersion, initTime, message))
        return false;
    // Seeds the generator with the recorded start time so the replay draws the same random
    // numbers. A zero time falls back to the default seed 4357.
    random.seed(initTime == 0 ? 4357u : initTime);
    return true;
}

// The current updateCount is written as the demo's length.
void KivaAppBase::WriteDemoFile() { demo.WriteDemoFile(demoFileName, initTime, productVersion, updateCount); }

void KivaAppBase::SyncData(Buffer& data)
{
    // While playing, the recorded data replaces the caller's; while recording, the caller's is
    // stored. Otherwise the data is left as it is. A close request stops the replacing.
    if (playingDemo && !closeRequested)
        demo.TakeSyncData(updateCount, data);
    else if (recordingDemo)
        demo.RecordSyncData(updateCount, data);
}

void KivaAppBase::SyncText(std::string& text)
{
    // A round trip through a Buffer, so the same recorded form serves text and flags.
    Buffer buffer;
    buffer.PutText(text);
    SyncData(buffer);
    buffer.Rewind();
    text = buffer.TakeText();
}

void KivaAppBase::SyncFlag(bool& flag)
{
    Buffer buffer;
    buffer.PutFlag(flag);
    SyncData(buffer);
    buffer.Rewind();
    flag = buffer.TakeFlag();
}

void KivaAppBase::ToggleDemoSound()
{
    // Music and effects toggle independently between zero and the volume saved when they were
    // silenced.
    if (GetMusicVolume() != 0) {
        savedMusicVolume = musicVolume;
        SetMusicVolume(0);
    } else {
        SetMusicVolume(savedMusicVolume);
    }
    if (GetSfxVolume() != 0) {
        savedSfxVolume = sfxVolume;
        SetSfxVolume(0);
    } else {
        SetSfxVolume(savedSfxVolume);
    }
}

void KivaAppBase::HandleDemoChar(uint32_t character)
{
    static const int32_t backMs[] = {120000, 90000, 60000, 30000, 10000, 5000}; // keys 4 to 9
    // Clamped to 1 so the division below cannot be by zero.
    int32_t interval = std::max(updateIntervalMs, 1);
    switch (character) {
    case '+': speedMultiplier *= 1.5; break;
    case '-': speedMultiplier /= 1.5; break;
    case '=': speedMultiplier = 1.0; break;
    case '0': demoJumpTarget = demo.demoLength; break;
    case '4': case '5': case '6': case '7': case '8': case '9':
        // With updateIntervalMs 10, key '7' gives 30000 / 10 = 3000 updates before the end.
        demoJumpTarget = demo.demoLength - backMs[character - '4'] / interval;
        break;
    case 'n': case 'N':
        demoJumpTarget = updateCount + 1;
        demoStep = true;
        break;
    case 'm': case 'M': demoFastForward = true; break;
    case 'p': case 'P':
        paused = !paused;
        // Timing restarts on both pausing and resuming.
        ResetTiming();
        break;
    case 's': case 'S': ToggleDemoSound(); break;
    case 'l': case 'L': ShowMarkerList(); break;
    case 'j': case 'J': ShowJumpToTime(); break;
    default: break;
    }
}

// Each colon-separated part is read as a decimal and folded in as seconds*60 + part. For example,
// "1:30" gives 90 seconds; with updateIntervalMs 10 that is (90+1)*1000/10 = 9100 updates before
// demoLength.
int32_t KivaAppBase::JumpTargetForTime(const std::string& text) const
{
    int64_t seconds = 0;
    size_t start = 0;
    for (;;) {
        size_t colon = text.find(':', start);
        std::string part = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        seconds = std::clamp<int64_t>(seconds * 60 + CommandLine::DecimalValue(part), INT32_MIN, INT32_MAX);
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    int64_t back = (seconds + 1) * 1000 / std::max(updateIntervalMs, 1);
    return int32_t(std::clamp<int64_t>(demo.demoLength - back, INT32_MIN, INT32_MAX));
}

void KivaAppBase::JumpToTime(const std::string& text)
{
    // Only with a registry key. The value goes straight to the store instead of through
    // WriteSettingValue, so a demo neither records nor replays it.
    if (!registryKey.empty()) {
        // Stored directly, with its terminating zero, and never recorded.
        SettingsStore::Value value{SettingsStore::TypeString, text + '\0'};
        SettingsStore(SettingsStore::PathFor(registryKey)).Write("DemoJumpTime", value);
    }
    demoJumpTarget = JumpTargetForTime(text);
}

void KivaAppBase::ShowMarkerList()
{
    pendingPlayerDialog = MarkerListKind;
    OpenPendingPlayerDialog();
}

void KivaAppBase::ShowJumpToTime()
{
    pendingPlayerDialog = JumpToTimeKind;
    OpenPendingPlayerDialog();
}

void KivaAppBase::OpenPendingPlayerDialog()
{
    // While a mouse button is held the request stays pending; ApplyDemoEvents retries after each
    // batch.
    if (pendingPlayerDialog == NoPlayerDialog || widgetManager->heldButtons != 0)
        return;
    Dialog* dialog = nullptr;
    if (pendingPlayerDialog == MarkerListKind)
        dialog = new MarkerListDialog(*this);
    else
        dialog = new JumpToTimeDialog(*this);
    pendingPlayerDialog = NoPlayerDialog;
    // The pointer is saved only when no player dialog is open, so switching dialogs keeps the
    // position from before the first. AddDialog closes the other one, since both use
    // playerDialogId.
    if (!IsPlayerDialogOpen()) {
        playerSavedMouseInside = widgetManager->mouseInside;
        playerSavedMouse = {widgetManager->lastMouseX, widgetManager->lastMouseY};
    }
    AddDialog(dialog);
    // Focus moves to the dialog so the live input reaches it.
    widgetManager->SetFocus(dialog);
}

void KivaAppBase::ClosePlayerDialog()
{
    // Nothing to restore when no player dialog was open.
    if (!CloseDialogById(playerDialogId))
        return;
    // The live pointer moved the tree's; the replay goes on from its own.
    if (playerSavedMouseInside)
        widgetManager->OnMouseMove(playerSavedMouse.x, playerSavedMouse.y);
    else
        widgetManager->OnMouseExit();
}

} // namespace Kiva
