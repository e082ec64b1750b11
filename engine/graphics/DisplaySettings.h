// What the application tells the display before Init: the game's draw size,
// the 3D decision and options, and the desktop as the platform reports it.
// Needs nothing; plain value type.
#pragma once

#include <cstdint>

namespace Kiva {

struct DisplaySettings {
    int32_t width = 800;   // requested draw buffer size
    int32_t height = 600;
    bool is3D = true;      // result of the 3D capability decision
    bool wideScreen = false; // widen the draw buffer instead of pillarboxing
    int32_t forcedAspectNumerator = 0; // windowed only; 0 = none
    int32_t forcedAspectDenominator = 0;
    bool vsync = false;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    int32_t desktopBitsPerPixel = 32;
    int32_t monitorRefreshRate = 0; // Hz; 0 when the platform could not tell
};

} // namespace Kiva
