/*
 * Implements a display device whose screen is a plain memory image: Init only records the window,
 * and Present hands the image's pixels to that window, scaled into the rectangle FitRect computes.
 * GetPresentationRect recomputes that rectangle from the window's client size on every call, so a
 * resized window takes effect at the next Present. The 3D and drawing-bracket calls do nothing.
 * failNextInit lets a test make a single Init call fail with a chosen result.
 */
#include "engine/graphics/MemoryDisplay.h"

#include "engine/platform/PlatformWindow.h"

namespace Kiva {

// The screen exists from construction, so GetWidth, GetHeight and GetScreenImage work before Init.
MemoryDisplay::MemoryDisplay(int32_t width, int32_t height) { screen.Create(width, height); }

int32_t MemoryDisplay::Init(PlatformWindow* w, bool)
{
    // A pending forced failure is consumed by this call, so the following Init proceeds normally;
    // the window is not recorded in that case.
    if (failNextInit != 0) {
        int32_t result = failNextInit;
        failNextInit = 0;
        errorText = "initialisation refused";
        return result;
    }
    window = w;
    // A null window is still stored, so Present and GetPresentationRect then take their no-window
    // paths.
    if (window == nullptr) {
        errorText = "no window";
        return 1;
    }
    errorText.clear();
    return ResultOk;
}

std::string MemoryDisplay::GetResultName(int32_t result) const
{
    switch (result) {
    case ResultOk: return "RESULT_OK";
    case ResultFullScreenFailed: return "RESULT_FULLSCREEN_FAILED";
    case ResultDisplayModeFailed: return "RESULT_DISPLAY_MODE_FAILED";
    case ResultWindowedUnavailable: return "RESULT_WINDOWED_UNAVAILABLE";
    case Result3DFailed: return "RESULT_3D_FAILED";
    default: return "RESULT_FAILED";
    }
}

Rect MemoryDisplay::FitRect(int32_t screenWidth, int32_t screenHeight, int32_t clientWidth, int32_t clientHeight)
{
    // Any non-positive size gives the client area at the origin, with negative client sizes raised
    // to 0, so the divisions below never divide by zero.
    if (screenWidth <= 0 || screenHeight <= 0 || clientWidth <= 0 || clientHeight <= 0)
        return {0, 0, clientWidth > 0 ? clientWidth : 0, clientHeight > 0 ? clientHeight : 0};
    // Compare aspects by cross-multiplying to stay in integers.
    int64_t w = clientWidth;
    int64_t h = clientHeight;
    // E.g. screen 640x480 in client 1000x600: 600000 > 384000, so pillarbox with w = 600*640/480 =
    // 800, giving (100, 0, 800, 600).
    if (int64_t(clientWidth) * screenHeight > int64_t(clientHeight) * screenWidth)
        w = int64_t(clientHeight) * screenWidth / screenHeight; // pillarbox
    else
        h = int64_t(clientWidth) * screenHeight / screenWidth; // letterbox
    return {int32_t((clientWidth - w) / 2), int32_t((clientHeight - h) / 2), int32_t(w), int32_t(h)};
}

Rect MemoryDisplay::GetPresentationRect() const
{
    if (window == nullptr)
        return {0, 0, screen.width, screen.height};
    Point client = window->GetClientSize();
    return FitRect(screen.width, screen.height, client.x, client.y);
}

bool MemoryDisplay::Present(bool waitForVSync)
{
    if (window == nullptr)
        return false;
    // The row pitch passed is screen.width pixels, since the memory image stores rows packed.
    return window->Present(screen.GetBits(), screen.width, screen.height, screen.width, GetPresentationRect(),
                           waitForVSync);
}

bool MemoryDisplay::SetCursorImage(Image* image)
{
    // Reports only whether the pointer changed; the image is remembered but never drawn by this
    // display.
    bool changed = image != cursorImage;
    cursorImage = image;
    return changed;
}

} // namespace Kiva
