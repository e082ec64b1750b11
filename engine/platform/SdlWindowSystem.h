// The window system on SDL2: one SDL window per main window, the SDL event
// queue translated into window messages, SDL cursors, boxes and clipboard.
// Owns SDL's video subsystem for its lifetime; create at most one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/Clock.h"
#include "engine/platform/WindowSystem.h"

namespace Kiva {

class SdlWindowSystem : public WindowSystem {
public:
    // Time for the timer messages comes from `clock` (not owned).
    explicit SdlWindowSystem(Clock& clock);
    ~SdlWindowSystem() override;
    SdlWindowSystem(const SdlWindowSystem&) = delete;
    SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

    // False when SDL's video could not start; every operation then does
    // nothing and CreateMainWindow returns null.
    bool IsReady() const override { return ready; }

    std::unique_ptr<PlatformWindow> CreateMainWindow(const WindowDesc& desc) override;
    void PumpMessages(const WindowProc& proc) override;
    void SetTimer(uint32_t windowId, uint32_t timerId, uint32_t periodMs) override;
    Rect GetWorkArea() override;
    Point GetDesktopSize() override;
    int32_t GetRefreshRate() override;
    void SetCursor(SystemCursor cursor) override;
    int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type) override;
    bool SetClipboardText(const std::string& text) override;
    // The desktop's saver settings are not visible through SDL: reported as
    // disabled, so the idle suspension stays off.
    ScreenSaverInfo GetScreenSaverInfo() override { return {}; }

    // Whether a box would be seen: false with SDL's dummy or offscreen video.
    bool HasDisplay() const;

private:
    struct Timer {
        uint32_t windowId;
        uint32_t timerId;
        uint32_t periodMs;
        uint32_t lastMs;
    };
    struct Cursors;

    Clock& clock;
    bool ready = false;
    uint32_t lastPumpMs = 0;
    std::vector<Timer> timers;
    std::unique_ptr<Cursors> cursors;
};

} // namespace Kiva
