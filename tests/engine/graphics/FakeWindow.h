// Test helper: a PlatformWindow that keeps a copy of every presented frame
// instead of showing it. Test code only.
#pragma once

#include <vector>

#include "engine/platform/PlatformWindow.h"

namespace Kiva::Test {

// Stands in for a real window. Every method except Present is a no-op or returns a fixed value,
// and Present stores its arguments for the test to inspect.
class FakeWindow : public PlatformWindow {
public:
    Point clientSize{800, 600};
    // Set to false to make Present report failure; the frame is still recorded.
    bool presentSucceeds = true;
    int presentCount = 0;
    std::vector<uint32_t> lastFrame;
    int32_t lastWidth = 0, lastHeight = 0;
    Rect lastDest;
    bool lastVsync = false;

    uint32_t GetId() const override { return 1; }
    void Show(bool) override {}
    void Hide() override {}
    void SetTitle(const std::string&) override {}
    void SetPosition(int32_t, int32_t) override {}
    Point GetPosition() const override { return {}; }
    // Tests change clientSize between frames to simulate a resize.
    Point GetClientSize() const override { return clientSize; }
    bool IsMinimized() const override { return false; }
    bool IsMaximized() const override { return false; }
    void Restore() override {}
    void Raise() override {}
    bool IsActive() const override { return true; }
    void SetMouseCapture(bool) override {}
    bool GetMousePosition(Point&) const override { return false; }
    // Copies the frame row by row, moving pitch pixels between rows but keeping only width pixels
    // of each. lastFrame therefore holds exactly width x height pixels.
    bool Present(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch, const Rect& dest,
                 bool vsync) override
    {
        ++presentCount;
        lastFrame.clear();
        for (int32_t y = 0; y < height; ++y)
            lastFrame.insert(lastFrame.end(), pixels + size_t(y) * size_t(pitch),
                             pixels + size_t(y) * size_t(pitch) + size_t(width));
        lastWidth = width;
        lastHeight = height;
        lastDest = dest;
        lastVsync = vsync;
        return presentSucceeds;
    }
};

} // namespace Kiva::Test
