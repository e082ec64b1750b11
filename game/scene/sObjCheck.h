// A check box of a scene: an image with one cell for unchecked and one for
// checked, an optional highlight frame; reports toggles to its listener.
// Needs the drawing context and the scene archive; never owns its image.
#pragma once

#include "game/scene/sObj.h"

#include <cstdint>

namespace Kiva {
class Image;
}

class sObjCheck : public sObj {
public:
    // The values of `checkState`.
    static constexpr int32_t kDisabled = 0;
    static constexpr int32_t kUnchecked = 1;
    static constexpr int32_t kChecked = 2;

    // Reads "_keyImg", "_colObj", "_iAlph", then ComputeCenter.
    void Init() override;
    void ReleaseImages() override;
    // Also derives `cells` from the image's column count.
    void SetListener(sListener* newListener) override;
    void Draw(Kiva::Graphics& graphics) override;
    void MouseMove(int32_t x, int32_t y) override;
    // A press with any but the right button while hovered toggles the box.
    bool MouseDown(int32_t x, int32_t y, int32_t clickCode) override;

    ~sObjCheck() override = default;
    // Reports the toggle: the listener's OnCheck with the name and whether
    // the box is now checked.
    virtual void Toggled();
    // Sets the state without reporting.
    void SetChecked(bool checked);

    Kiva::Image* image = nullptr;
    int32_t cells[3] = {1, 1, 1};    // image column per checkState
    int32_t checkState = kUnchecked;
    bool hover = false;              // pointer inside while holding the active role
    int32_t frameRed = 255, frameGreen = 255, frameBlue = 255, frameAlpha = 255;
    bool showFrame = false;          // draw the highlight frame
    int32_t framePadding = 0;        // frame margin around the quad, pixels
};
