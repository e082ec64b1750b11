// Flag bits that decide what a walk over the widget tree (update, draw, hit
// test) does with each widget, and the two flag sets such a walk carries.
// Needs nothing; plain value types, no widget or drawing code.
#pragma once

#include <cstdint>

namespace Kiva {

enum WidgetFlag : int32_t {
    WidgetFlagUpdate = 1,      // Update runs in the update walk
    WidgetFlagAlwaysDirty = 2, // the widget marks itself dirty at every update
    WidgetFlagDraw = 4,        // Draw runs in the draw walk
    WidgetFlagClip = 8,        // drawing is clipped to the widget's bounds
    WidgetFlagMouse = 16,      // the widget can be found under the mouse
    WidgetFlagFocus = 32,      // the widget may keep or get the keyboard focus
};

// The set for widgets at or above the modal widget, the set for widgets below
// it, and whether the walk has reached the modal widget yet (true from the
// start when there is no modal widget).
struct WidgetFlagSets {
    int32_t aboveModal = 0;
    int32_t belowModal = 0;
    bool pastModal = true;

    static constexpr int32_t Modify(int32_t flags, int32_t add, int32_t remove) { return (flags | add) & ~remove; }

    int32_t Current() const { return pastModal ? aboveModal : belowModal; }

    void Apply(int32_t add, int32_t remove)
    {
        aboveModal = Modify(aboveModal, add, remove);
        belowModal = Modify(belowModal, add, remove);
    }
};

} // namespace Kiva
