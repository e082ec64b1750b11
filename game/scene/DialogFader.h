// Fade and backdrop state of a dialog: the alpha forced on its objects while
// it fades in or out, and the darkness of the backdrop behind it.
// Needs nothing; counted in updates, one Step per dialog update.
#pragma once

#include <cstdint>

class DialogFader {
public:
    static constexpr int32_t StepSize = 5; // change of alpha and dim per update

    int8_t direction = 0; // -1 fading in, +1 fading out, 0 idle
    int32_t alpha = 0;    // 0..255, forced on every object while running
    int32_t dim = 0;      // 0..dimLimit, alpha of the black backdrop
    int32_t dimLimit = 0; // the dialog's dimMax when the fade started

    // From transparent and no backdrop to opaque over a backdrop of dimMax.
    void StartIn(int32_t dimMax);
    // From opaque over a full backdrop (at once, even in the middle of a
    // fade-in) to transparent with no backdrop.
    void StartOut(int32_t dimMax);
    bool IsRunning() const { return direction != 0; }
    // One update; true exactly once, when a fade-out has just ended.
    bool Step();
};
