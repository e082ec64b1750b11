// A plain rectangle that shows its state by colour: normal, hovered, pressed.
// Counts its clicks and reports them. Needs only the widget tree.
#pragma once

#include <functional>

#include "engine/graphics/Color.h"
#include "engine/widget/Widget.h"

class ColorButton : public Kiva::Widget {
public:
    explicit ColorButton(const Kiva::Color& baseColor);

    void Draw(Kiva::Graphics& g) override;
    void OnMouseEnter() override { Invalidate(); }
    void OnMouseLeave() override { Invalidate(); }
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseUp(int32_t x, int32_t y, int32_t clickCount) override;

    int32_t clicks = 0;
    // Called on each click; may be empty.
    std::function<void()> onClick;

private:
    Kiva::Color baseColor;
};
