// One window of the window system, as the application sees it: placement,
// showing, focus, mouse capture and presenting a finished frame.
// Created by a WindowSystem; no SDL type appears here.
#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/Point.h"
#include "engine/graphics/Rect.h"

namespace Kiva {

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    // Id carried by the window messages of this window.
    virtual uint32_t GetId() const = 0;

    virtual void Show(bool activate) = 0;
    virtual void Hide() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Outer position of a windowed window, in desktop coordinates.
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    virtual Point GetPosition() const = 0;
    // Size of the drawable client area in window pixels.
    virtual Point GetClientSize() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual bool IsMaximized() const = 0;
    virtual void Restore() = 0;
    // Brings the window to the foreground and gives it the keyboard focus.
    virtual void Raise() = 0;
    // The window has the keyboard focus (it is the system's active window).
    virtual bool IsActive() const = 0;
    virtual void SetMouseCapture(bool capture) = 0;
    // Pointer position in client coordinates; false when the pointer is not
    // over this window.
    virtual bool GetMousePosition(Point& client) const = 0;

    // Shows a frame of 32-bit 0xAARRGGBB pixels (alpha ignored) scaled into
    // `dest` (client coordinates); the rest of the client area is black.
    // `pitch` is in pixels. With vsync the call waits for the display's
    // vertical blank. Returns false when the frame could not be shown.
    virtual bool Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch, const Rect& dest,
                         bool vsync) = 0;
};

} // namespace Kiva
