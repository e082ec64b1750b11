// Common state of the display devices the application base drives: draw
// buffer size, placement in the window, refresh rate, 3D flag and the lock.
// Needs the DisplayDevice interface; no platform type appears here.
#pragma once

#include <cstdint>
#include <mutex>

#include "engine/graphics/DisplayDevice.h"
#include "engine/graphics/Rect.h"

namespace Kiva {

class NativeDisplay : public DisplayDevice {
public:
    int32_t width = 0;  // draw buffer size
    int32_t height = 0;
    Rect presentRect;   // where the draw buffer is shown in the window
    int32_t refreshRate = 60;
    bool refreshRateReliable = false;
    bool is3D = false;
    // Guards Init, presenting, the cursor and the set of live images.
    std::recursive_mutex lock;

    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    Rect GetPresentationRect() const override { return presentRect; }
    int32_t GetRefreshRate() const override { return refreshRate; }
    uint32_t GetFrameIntervalMs() const override { return refreshRate > 0 ? uint32_t(1000 / refreshRate) : 16; }
    bool Is3D() const override { return is3D; }
    std::recursive_mutex& GetLock() override { return lock; }
};

} // namespace Kiva
