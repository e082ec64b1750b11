/*
 * Draws a filled rectangle whose colour follows hover and press state, outlined in white, with a
 * row of small squares for its clicks; each mouse event invalidates it so the change shows.
 */
#include "examples/example/ColorButton.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"

ColorButton::ColorButton(const Kiva::Color& color) : baseColor(color) { showsHandCursor = true; }

void ColorButton::Draw(Kiva::Graphics& g)
{
    Kiva::Color c = baseColor;
    if (isDown && isOver) {
        // Pressed while hovered: each channel halved, so 200 becomes 100.
        c = {c.red / 2, c.green / 2, c.blue / 2};
    } else if (isOver) {
        // Hovered only: each channel raised by 60, capped at 255, so 210 becomes 255.
        c = {std::min(c.red + 60, 255), std::min(c.green + 60, 255), std::min(c.blue + 60, 255)};
    }
    g.SetColor(c);
    g.FillRect(0, 0, width, height);
    g.SetColor({255, 255, 255});
    g.DrawRect(0, 0, width - 1, height - 1);
    // One small square per click, up to a row's worth.
    int shown = std::min(clicks, (width - 8) / 10);
    // With width 180, at most (180 - 8) / 10 = 17 squares, 10 pixels apart from x 6.
    for (int i = 0; i < shown; ++i)
        g.FillRect(6 + i * 10, height - 12, 6, 6);
}

void ColorButton::OnMouseDown(int32_t, int32_t, int32_t) { Invalidate(); }

void ColorButton::OnMouseUp(int32_t, int32_t, int32_t)
{
    // A release away from the button counts no click.
    if (isOver)
        clicks += 1;
    Invalidate();
}
