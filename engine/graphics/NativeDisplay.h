// Abstract display the application base initialises, draws into and
// presents. Needs the graphics value types and the platform window
// interface; no platform type appears here.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/graphics/Rect.h"

namespace Kiva {

class DDImage;
class Image;
class PlatformWindow;

class NativeDisplay {
public:
    int32_t width = 0;  // draw buffer size
    int32_t height = 0;
    Rect presentRect;   // where the draw buffer is shown in the window
    int32_t refreshRate = 60;
    bool refreshRateReliable = false;
    bool is3D = false;
    // Guards Init, Redraw, the cursor and the set of live images.
    std::recursive_mutex lock;

    virtual ~NativeDisplay() = default;
    // Returns one of the result codes of DDInterface.
    virtual int32_t Init(PlatformWindow* window, bool windowed) = 0;
    // Presents the draw buffer; rect null means all of it.
    virtual bool Redraw(const Rect* rect = nullptr) = 0;
    virtual DDImage* GetScreenImage() = 0;
    // May be null (no software cursor). Not owned.
    virtual void SetCursorImage(Image* image) = 0;
    // Pointer position in draw buffer pixels.
    virtual void SetCursorPos(int32_t x, int32_t y) = 0;
    virtual const std::string& GetErrorText() const = 0;
};

} // namespace Kiva
