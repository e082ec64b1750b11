// What the application base asks of a display: initialise it for a window,
// hand out the screen image, present it, and keep the software cursor.
// Implementations: the full display device, and MemoryDisplay for tests.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/graphics/Point.h"
#include "engine/graphics/Rect.h"

namespace Kiva {

class Image;
class PlatformWindow;

class DisplayDevice {
public:
    // Init results the application acts on; any other non-zero value is a
    // general failure described by GetResultName and GetErrorText.
    enum Result : int32_t {
        ResultOk = 0,
        ResultFullScreenFailed = 4,
        ResultDisplayModeFailed = 5,
        ResultWindowedUnavailable = 6,
        Result3DFailed = 7,
    };

    virtual ~DisplayDevice() = default;

    // (Re)initialises for `window` (not owned; must outlive the display's use
    // of it) in windowed or full-screen mode.
    virtual int32_t Init(PlatformWindow* window, bool windowed) = 0;
    virtual std::string GetResultName(int32_t result) const = 0;
    virtual std::string GetErrorText() const = 0;

    // The image every frame is drawn into; owned by the display, valid after
    // a successful Init until the next Init.
    virtual Image* GetScreenImage() = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // Where the screen image appears in the window's client area.
    virtual Rect GetPresentationRect() const = 0;
    virtual int32_t GetRefreshRate() const = 0;
    // Milliseconds of one display frame at the refresh rate.
    virtual uint32_t GetFrameIntervalMs() const = 0;
    virtual bool Is3D() const = 0;
    virtual void Set3D(bool use3D) = 0;

    // Brackets drawing into the screen image.
    virtual void BeginDrawing() = 0;
    virtual void EndDrawing() = 0;
    // Shows the screen image; false when the display was lost.
    virtual bool Present(bool waitForVSync) = 0;

    // Guards the display's images against the loading thread.
    virtual std::recursive_mutex& GetLock() = 0;

    // Software cursor: an image drawn over the frame (null: none). Returns
    // true when this changed what is shown.
    virtual bool SetCursorImage(Image* image) = 0;
    virtual Point GetCursorDrawnPosition() const = 0;
    // Draws the cursor at once at the new position.
    virtual void MoveCursor(int32_t x, int32_t y) = 0;
    // Moves the cursor with the next present.
    virtual void SetPendingCursorPosition(int32_t x, int32_t y) = 0;
};

} // namespace Kiva
