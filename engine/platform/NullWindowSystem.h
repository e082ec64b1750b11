// A window system in memory, for tests and headless runs: messages are queued
// by hand, boxes answer at once, the desktop has a fixed size.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/platform/NullPlatformWindow.h"
#include "engine/platform/WindowSystem.h"

namespace Kiva {

class NullWindowSystem : public WindowSystem {
public:
    bool IsReady() const override { return ready; }
    std::unique_ptr<PlatformWindow> CreateMainWindow(const WindowDesc& desc) override;
    // Hands over every message queued with Post, in order.
    void PumpMessages(const WindowProc& proc) override;
    void SetTimer(uint32_t windowId, uint32_t timerId, uint32_t periodMs) override;
    Rect GetWorkArea() override { return workArea; }
    Point GetDesktopSize() override { return desktopSize; }
    int32_t GetRefreshRate() override { return refreshRate; }
    void SetCursor(SystemCursor c) override { cursor = c; }
    // Records the box and answers `boxAnswer`, or the first button when it is 0.
    int32_t ShowMessageBox(const std::string& text, const std::string& caption, uint32_t type) override;
    bool SetClipboardText(const std::string& text) override
    {
        clipboard = text;
        return true;
    }

    ScreenSaverInfo GetScreenSaverInfo() override { return screenSaver; }

    void Post(const WindowMessage& m) { pending.push_back(m); }

    bool ready = true;
    ScreenSaverInfo screenSaver;
    Rect workArea{0, 0, 1920, 1040};
    Point desktopSize{1920, 1080};
    int32_t refreshRate = 60;
    bool failCreate = false;
    SystemCursor cursor = SystemCursor::Arrow;
    std::string clipboard;
    int32_t boxAnswer = 0;
    struct Box {
        std::string text;
        std::string caption;
        uint32_t type;
    };
    std::vector<Box> boxes;
    std::vector<WindowDesc> created;
    // The window made last; owned by the caller of CreateMainWindow.
    NullPlatformWindow* lastWindow = nullptr;
    uint32_t timerWindow = 0;
    uint32_t timerId = 0;
    uint32_t timerPeriod = 0;

private:
    std::deque<WindowMessage> pending;
    uint32_t nextId = 1;
};

} // namespace Kiva
