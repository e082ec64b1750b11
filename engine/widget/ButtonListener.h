// Receiver of push-button events. All operations do nothing by default, so a
// listener overrides only what it needs.
#pragma once

#include <cstdint>

namespace Kiva {

class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    // Calls OnButtonPress; override to see the click count too.
    virtual void OnButtonPressCount(int32_t id, int32_t clickCount)
    {
        (void)clickCount;
        OnButtonPress(id);
    }
    virtual void OnButtonPress(int32_t) {}
    // Released over the button while the application has focus: the click.
    virtual void OnButtonRelease(int32_t) {}
    // Once per update while held down with the mouse over it.
    virtual void OnButtonHeld(int32_t) {}
    virtual void OnButtonEnter(int32_t) {}
    virtual void OnButtonLeave(int32_t) {}
    virtual void OnButtonMouseMove(int32_t, int32_t, int32_t) {}
};

} // namespace Kiva
