// A window that exists only in memory, for tests and runs without a display:
// it records what was asked of it and keeps the last presented frame size.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/PlatformWindow.h"

namespace Kiva {

// All state is public so tests can set inputs such as minimized or failPresent and read back what
// was requested.
class NullPlatformWindow : public PlatformWindow {
public:
    explicit NullPlatformWindow(uint32_t windowId) : id(windowId) {}

    uint32_t GetId() const override { return id; }
    void Show(bool activate) override
    {
        // Showing without activate leaves active as it was, and Hide never clears it.
        shown = true;
        if (activate)
            active = true;
    }
    void Hide() override { shown = false; }
    void SetTitle(const std::string& t) override { title = t; }
    void SetPosition(int32_t x, int32_t y) override { position = {x, y}; }
    Point GetPosition() const override { return position; }
    Point GetClientSize() const override { return clientSize; }
    bool IsMinimized() const override { return minimized; }
    bool IsMaximized() const override { return maximized; }
    // Only minimized is cleared; maximized stays as set.
    void Restore() override { minimized = false; }
    void Raise() override { active = true; }
    bool IsActive() const override { return active; }
    void SetMouseCapture(bool capture) override { captured = capture; }
    bool GetMousePosition(Point& client) const override
    {
        // The position is written even when the pointer is outside; the return value says whether
        // it is over the window.
        client = mouse;
        return mouseOver;
    }
    bool Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t, const Rect& dest, bool) override
    {
        // A refused frame is not counted; the pitch and the last flag are ignored.
        if (failPresent || pixels == nullptr)
            return false;
        presents += 1;
        lastFrameSize = {width, height};
        lastDest = dest;
        return true;
    }

    uint32_t id;
    std::string title;
    Point position;
    // Present never changes the client size; tests set it directly.
    Point clientSize{640, 480};
    bool shown = false;
    bool active = false;
    bool minimized = false;
    bool maximized = false;
    bool captured = false;
    bool mouseOver = false;
    Point mouse;
    bool failPresent = false;
    int presents = 0;
    // Source size and destination of the last accepted frame.
    Point lastFrameSize;
    Rect lastDest;
};

} // namespace Kiva
