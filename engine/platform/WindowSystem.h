// The window system as the application base needs it: creating the main
// window, taking waiting events as window messages, timers, the desktop,
// cursors, message boxes and the clipboard.
// Implemented on SDL2 (SdlWindowSystem) and in memory for tests (NullWindowSystem).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/graphics/Point.h"
#include "engine/graphics/Rect.h"
#include "engine/platform/PlatformWindow.h"
#include "engine/platform/WindowMessage.h"

namespace Kiva {

enum class SystemCursor {
    Arrow,
    Hand, // built-in bitmap
    Drag, // built-in bitmap
    IBeam,
    No,
    SizeAll,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
    Wait,
    Hidden,
};

struct WindowDesc {
    std::string title;
    int32_t x = 0; // client origin in desktop coordinates (windowed only)
    int32_t y = 0;
    int32_t width = 640; // client size
    int32_t height = 480;
    bool fullScreen = false; // covers the desktop; the desktop mode is never changed
    bool maximizable = false;
};

// Message-box type bits and results, in the long-established desktop values.
enum MessageBoxType : uint32_t {
    BoxOk = 0x00,
    BoxOkCancel = 0x01,
    BoxYesNoCancel = 0x03,
    BoxYesNo = 0x04,
    BoxIconError = 0x10,
    BoxIconQuestion = 0x20,
    BoxIconWarning = 0x30,
    BoxIconInfo = 0x40,
};
enum MessageBoxResult : int32_t {
    BoxResultOk = 1,
    BoxResultCancel = 2,
    BoxResultYes = 6,
    BoxResultNo = 7,
};

// What the desktop says about its screen saver, for the idle suspension.
struct ScreenSaverInfo {
    bool enabled = false;
    int32_t timeoutSeconds = 0;
    bool running = false;
};

class WindowSystem {
public:
    using WindowProc = std::function<bool(const WindowMessage&)>;

    virtual ~WindowSystem() = default;

    // False when the system's video could not start: no window can be made.
    virtual bool IsReady() const = 0;

    // Null when the window cannot be created.
    virtual std::unique_ptr<PlatformWindow> CreateMainWindow(const WindowDesc& desc) = 0;
    // Takes every waiting event, turns each into window messages and hands
    // them to `proc` in arrival order; stops early when `proc` returns false.
    // Due timer messages are produced here too.
    virtual void PumpMessages(const WindowProc& proc) = 0;
    // A periodic MsgTimer (wParam = timerId) for the window; period 0 stops it.
    virtual void SetTimer(uint32_t windowId, uint32_t timerId, uint32_t periodMs) = 0;

    // The part of the desktop not covered by panels, in desktop coordinates.
    virtual Rect GetWorkArea() = 0;
    // Size of the whole desktop (the client size of a full-screen window).
    virtual Point GetDesktopSize() = 0;
    virtual int32_t GetRefreshRate() = 0;

    virtual void SetCursor(SystemCursor cursor) = 0;
    // Modal box; with no display the text goes to standard error and the
    // default (first) button is returned without waiting.
    virtual int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type) = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual ScreenSaverInfo GetScreenSaverInfo() = 0;
};

} // namespace Kiva
