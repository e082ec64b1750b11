// The simplest display: the screen is a memory image of the logical size,
// presented scaled into the window with its aspect kept. No 3D and no drawn
// cursor. Used by tests and wherever a plain software display is enough.
#pragma once

#include "engine/graphics/DisplayDevice.h"
#include "engine/graphics/MemoryImage.h"

namespace Kiva {

class MemoryDisplay : public DisplayDevice {
public:
    MemoryDisplay(int32_t width, int32_t height);

    int32_t Init(PlatformWindow* window, bool windowed) override;
    std::string GetResultName(int32_t result) const override;
    std::string GetErrorText() const override { return errorText; }
    Image* GetScreenImage() override { return &screen; }
    int32_t GetWidth() const override { return screen.width; }
    int32_t GetHeight() const override { return screen.height; }
    // Follows the window's current client size.
    Rect GetPresentationRect() const override;
    int32_t GetRefreshRate() const override { return 60; }
    uint32_t GetFrameIntervalMs() const override { return 1000 / 60; }
    bool Is3D() const override { return false; }
    void Set3D(bool) override {}
    void BeginDrawing() override {}
    void EndDrawing() override {}
    bool Present(bool waitForVSync) override;
    std::recursive_mutex& GetLock() override { return lock; }
    bool SetCursorImage(Image* image) override;
    Point GetCursorDrawnPosition() const override { return cursorPosition; }
    void MoveCursor(int32_t x, int32_t y) override { cursorPosition = {x, y}; }
    void SetPendingCursorPosition(int32_t x, int32_t y) override { cursorPosition = {x, y}; }

    // Largest rectangle of the screen's aspect centred in a client area.
    static Rect FitRect(int32_t screenWidth, int32_t screenHeight, int32_t clientWidth, int32_t clientHeight);

    // Results to return from the next Init calls, for tests of the
    // application's failure handling; 0 when empty.
    int32_t failNextInit = 0;

private:
    MemoryImage screen;
    PlatformWindow* window = nullptr;
    std::string errorText;
    std::recursive_mutex lock;
    Image* cursorImage = nullptr;
    Point cursorPosition;
};

} // namespace Kiva
