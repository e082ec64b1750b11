/*
 * Draws a dialog button by stretching componentImage over its whole area, choosing a cell of that
 * image by state, and then centring its label. Without an image, drawing falls back to
 * ButtonWidget::Draw.
 */
#include "engine/widget/DialogButton.h"

#include "engine/graphics/Graphics.h"

namespace Kiva {

namespace {
constexpr int32_t DefaultLabelPoints = 12;
} // namespace

DialogButton::DialogButton(Image* image, int32_t id, ButtonListener* buttonListener)
    : ButtonWidget(id, buttonListener), componentImage(image)
{
    showsHandCursor = true;
    // Six colours: label colours 0 and 1, then colours 2 to 5 for ButtonWidget's frame drawing.
    static const int32_t defaultColors[][3] = {
        {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
    };
    SetColorsRgb(defaultColors, 6);
}

void DialogButton::Draw(Graphics& graphics)
{
    if (componentImage == nullptr) {
        ButtonWidget::Draw(graphics);
        return;
    }
    if (drawNothing)
        return;
    const Rect whole{0, 0, width, height};
    const bool pressed = IsPressed();
    // Cells are used only when normalRect has a width; otherwise the whole image is stretched for
    // every state.
    if (normalRect.width > 0) {
        // Disabled takes precedence over pressed and hover, but only when a disabled cell exists.
        if (disabled && disabledRect.width > 0) {
            graphics.DrawImageBox(componentImage, whole, disabledRect);
        } else if (pressed) {
            graphics.DrawImageBox(componentImage, whole, downRect);
        } else if (overAlpha > 0) {
            // While the hover fades, the normal cell shows under the over cell, which is drawn
            // with alpha overAlpha * 255. For example, overAlpha 0.5 gives alpha 127, and at 1 the
            // normal cell is skipped.
            if (overAlpha < 1)
                graphics.DrawImageBox(componentImage, whole, normalRect);
            graphics.PushState();
            graphics.SetColorizeImages(true);
            graphics.SetColor(Color(255, 255, 255, int32_t(overAlpha * 255)));
            graphics.DrawImageBox(componentImage, whole, overRect);
            graphics.PopState();
        } else {
            graphics.DrawImageBox(componentImage, whole, isOver ? overRect : normalRect);
        }
    } else {
        graphics.DrawImageBox(componentImage, whole);
    }

    Font* labelFont = LabelFont(DefaultLabelPoints);
    // LabelFont returns null while the label is empty, so no text is drawn.
    if (labelFont == nullptr)
        return;
    graphics.SetFont(labelFont);
    int32_t ascent = labelFont->GetAscent();
    int32_t labelX = (width - labelFont->StringWidth(label)) / 2 + textOffsetX;
    // Centres the baseline vertically. For example, height 24, ascent 12 and padding 0 give (12 +
    // 24 - 2 - 0 - 1) / 2 = 16.
    int32_t labelY = textOffsetY + (ascent + height - ascent / 6 - labelFont->GetAscentPadding() - 1) / 2;
    if (pressed) {
        labelX += pressedOffsetX;
        labelY += pressedOffsetY;
    }
    DrawLabel(graphics, labelX, labelY);
}

} // namespace Kiva
