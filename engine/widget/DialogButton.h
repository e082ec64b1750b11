// Button of an engine dialog: a ButtonWidget that stretches one picture (or
// cells of it) as a box over its area, with its label offsets. Needs
// ButtonWidget; does not own componentImage.
#pragma once

#include <cstdint>

#include "engine/widget/ButtonWidget.h"

namespace Kiva {

class DialogButton : public ButtonWidget {
public:
    Image* componentImage;     // may be null: then drawn as a plain ButtonWidget
    int32_t pressedOffsetX = 1; // label shift while pressed
    int32_t pressedOffsetY = 1;
    int32_t textOffsetX = 0;
    int32_t textOffsetY = 0;

    // Shows the hand cursor; colours 0 and 1 (label) white, the frame's
    // colours as ButtonWidget.
    DialogButton(Image* image, int32_t id, ButtonListener* buttonListener);

    void Draw(Graphics& graphics) override;
};

} // namespace Kiva
