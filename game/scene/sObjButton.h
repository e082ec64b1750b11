// A push button of a scene: an image with one cell per state and an optional
// caption; reports clicks released inside it to its listener.
// Needs the drawing context, the scene archive and SceneFonts; never owns its
// image (the resource table does) or its font (the application does).
#pragma once

#include "game/scene/sObj.h"

#include <cstdint>
#include <string>

namespace Kiva {
class Font;
class Image;
}

class sObjButton : public sObj {
public:
    // The states of `state`.
    static constexpr int32_t kDisabled = 0;
    static constexpr int32_t kNormal = 1;
    static constexpr int32_t kHover = 2;
    static constexpr int32_t kPressed = 3;

    // Reads "_keyImg", "_colObj", "_iAlph", "_keyText", "_sFont", "_iDeltaX",
    // "_iDeltaY"; with a font, also ComputeCenter.
    void Init() override;
    void ReleaseImages() override;
    // Also derives `cells` from the image's column count.
    void SetListener(sListener* newListener) override;
    void Draw(Kiva::Graphics& graphics) override;
    void MouseMove(int32_t x, int32_t y) override;
    // Presses a hovered button with any but the right mouse button.
    bool MouseDown(int32_t x, int32_t y, int32_t clickCode) override;
    // Releasing a pressed button clicks it.
    bool MouseUp(int32_t x, int32_t y, int32_t clickCode) override;
    // Gives the active role up when the pointer has left the button.
    void MouseLeaveCheck(int32_t x, int32_t y) override;

    ~sObjButton() override = default;
    // Reports the click: the listener's OnClick with the button's name.
    virtual void Click();

    Kiva::Image* image = nullptr;
    std::string caption;            // text table value of "_keyText"
    Kiva::Font* font = nullptr;     // may be null: the caption is not drawn
    std::string fontName;           // last "_sFont" value
    int32_t deltaX = 0, deltaY = 0; // extra caption offset, pixels
    int32_t cells[4] = {1, 1, 1, 1}; // image column drawn in each state
    int32_t state = kNormal;        // the owner disables with 0, enables with 1
};
