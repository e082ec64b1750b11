// What the widget tree needs from the application that owns it, so that the
// widget module does not depend on the application module above it.
#pragma once

#include <cstdint>

namespace Kiva {

class Image;

class WidgetHost {
public:
    virtual ~WidgetHost() = default;
    // Cursor kinds as the application defines them: 0 arrow, 1 hand, ...
    virtual void SetCursorKind(int32_t kind) = 0;
    // Brackets one draw of the dirty widgets into `target`. Returns whether
    // drawing goes through the display's 3D path (contexts get the 3D flag).
    virtual bool BeginDrawing(Image* target) = 0;
    virtual void EndDrawing(Image* target) = 0;
};

} // namespace Kiva
