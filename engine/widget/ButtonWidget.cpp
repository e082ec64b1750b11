/*
 * Draws a push button and turns the base widget's mouse events into ButtonListener calls carrying
 * buttonId. When any image is set, Draw picks one of the state images; otherwise it paints a
 * bevelled frame from colour slots 2 to 5. The label is drawn in colour 0, or 1 while hovered.
 * overAlpha carries the hover image's strength between calls: the enter and leave handlers set its
 * starting point, and Update steps it toward 1 or 0 each frame, invalidating as it moves.
 */
#include "engine/widget/ButtonWidget.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/SysFont.h"
#include "engine/widget/ButtonListener.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

namespace {
constexpr int32_t DefaultLabelPoints = 10;
// Steps of a fraction such as 0.1 leave rounding dust; closer than this to
// an end counts as the end.
constexpr double AlphaDust = 1e-9;
} // namespace

ButtonWidget::ButtonWidget(int32_t id, ButtonListener* buttonListener) : buttonId(id), listener(buttonListener)
{
    hasAlpha = true;
    // Six colour slots: label and hover label (black), dark edge (black), light edge (white), then
    // inner shadow and face (greys).
    static const int32_t defaultColors[][3] = {
        {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
    };
    SetColorsRgb(defaultColors, 6);
}

double ButtonWidget::SettleAlpha(double alpha)
{
    // With a step of 0.1, ten fade steps from 1 can leave a tiny nonzero remainder. Snapping it to
    // 0 stops Update from invalidating forever.
    if (alpha < AlphaDust)
        return 0;
    if (alpha > 1 - AlphaDust)
        return 1;
    return alpha;
}

void ButtonWidget::Update()
{
    Widget::Update();
    // Reported every update while the button is held and the pointer is over it.
    if (isDown && isOver && listener != nullptr)
        listener->OnButtonHeld(buttonId);
    if (!isDown && !isOver && overAlpha > 0) {
        // Fades out only when the button is neither hovered nor held; with no fade-out speed, the
        // hover image vanishes at once.
        overAlpha = overAlphaSpeed > 0 ? SettleAlpha(overAlpha - overAlphaSpeed) : 0;
        Invalidate();
    }
    if (isOver && overAlphaFadeInSpeed > 0 && overAlpha < 1) {
        // Capped at 1, so speed 0.3 from 0 gives about 0.3, 0.6, 0.9 and then 1 over four updates.
        overAlpha = SettleAlpha(std::min(overAlpha + overAlphaFadeInSpeed, 1.0));
        Invalidate();
    }
}

Font* ButtonWidget::LabelFont(int32_t points)
{
    // With no label no font is made, so Draw skips measuring and positioning.
    if (label.empty())
        return nullptr;
    // Made once with the first size asked for; later sizes are ignored until SetFont clears the
    // font.
    if (font == nullptr)
        font = std::make_unique<SysFont>("Arial Unicode MS", points);
    return font.get();
}

void ButtonWidget::DrawLabel(Graphics& graphics, int32_t labelX, int32_t labelY)
{
    if (label.empty() || font == nullptr)
        return;
    graphics.SetColor(GetColor(isOver ? 1 : 0));
    graphics.DrawString(label, labelX, labelY);
}

void ButtonWidget::Draw(Graphics& graphics)
{
    if (drawNothing)
        return;
    // inverted swaps the pressed and raised looks.
    bool pressed = IsPressed() != inverted;
    Font* labelFont = LabelFont(DefaultLabelPoints);
    int32_t labelX = 0;
    int32_t labelY = 0;
    if (labelFont != nullptr) {
        int32_t labelWidth = labelFont->StringWidth(label);
        // labelJustify 0 centres and 1 right-aligns; any other value leaves x at 0. A width of 100
        // and a label of 40 give x = 30 when centred.
        if (labelJustify == 0)
            labelX = (width - labelWidth) / 2;
        else if (labelJustify == 1)
            labelX = width - labelWidth;
        int32_t ascent = labelFont->GetAscent();
        // Puts the baseline near the vertical middle: ascent 12 and height 30 give (12 + 30 - 2 -
        // 1) / 2 = 19.
        labelY = (ascent + height - ascent / 6 - 1) / 2;
        graphics.SetFont(labelFont);
    }

    if (buttonImage != nullptr || downImage != nullptr) {
        const bool colorize = colorizeImages;
        graphics.SetColorizeImages(colorize);
        auto drawState = [&](Image* image, const Rect& cell, int32_t at) {
            if (colorize)
                graphics.SetColor(imageColor);
            DrawStateImage(graphics, image, cell, at, at);
        };
        // A pressed button without a down image falls back to the hover or normal image drawn one
        // pixel down and right, and the label moves the same way.
        if (pressed) {
            if (HasDownImage())
                drawState(downImage, downRect, 0);
            else if (HasOverImage())
                drawState(overImage, overRect, 1);
            else
                drawState(buttonImage, normalRect, 1);
            labelX += 1;
            labelY += 1;
        } else if (disabled && HasDisabledImage()) {
            drawState(disabledImage, disabledRect, 0);
        } else if (overAlpha > 0 && HasOverImage()) {
            if (HasNormalImage() && overAlpha < 1)
                drawState(buttonImage, normalRect, 0);
            graphics.SetColorizeImages(true);
            graphics.SetColor(Color(255, 255, 255, int32_t(overAlpha * 255)));
            DrawStateImage(graphics, overImage, overRect, 0, 0);
            graphics.SetColorizeImages(colorize);
        } else if ((isOver || isDown) && HasOverImage()) {
            drawState(overImage, overRect, 0);
        } else if (HasNormalImage()) {
            drawState(buttonImage, normalRect, 0);
        }
        if (colorize)
            graphics.SetColorizeImages(false);
        // labelOffsetX and labelOffsetY apply only when images are used.
        DrawLabel(graphics, labelX + labelOffsetX, labelY + labelOffsetY);
        return;
    }

    if (!noFrame) {
        auto fill = [&](int32_t colorIndex, int32_t fx, int32_t fy, int32_t fw, int32_t fh) {
            graphics.SetColor(GetColor(colorIndex));
            graphics.FillRect(fx, fy, fw, fh);
        };
        // Face first, then the one-pixel outer edges, then an inner shadow line: on top and left
        // when pressed, on bottom and right when raised.
        fill(5, 0, 0, width, height);
        // Pressed: dark above and left, light below and right; raised: the reverse.
        const int32_t topLeft = pressed ? 2 : 3;
        const int32_t bottomRight = pressed ? 3 : 2;
        fill(topLeft, 0, 0, width - 1, 1);
        fill(topLeft, 0, 0, 1, height - 1);
        fill(bottomRight, 0, height - 1, width, 1);
        fill(bottomRight, width - 1, 0, 1, height);
        if (pressed) {
            fill(4, 1, 1, width - 3, 1);
            fill(4, 1, 1, 1, height - 3);
        } else {
            fill(4, 1, height - 2, width - 2, 1);
            fill(4, width - 2, 1, 1, height - 2);
        }
    }
    if (pressed) {
        labelX += 1;
        labelY += 1;
    }
    DrawLabel(graphics, labelX, labelY);
}

void ButtonWidget::DrawStateImage(Graphics& graphics, Image* image, const Rect& rect, int32_t drawX, int32_t drawY)
{
    // A rect with positive width and height draws that sub-rectangle; an empty rect draws the
    // whole image.
    if (rect.width > 0 && rect.height > 0)
        graphics.DrawImage(buttonImage, drawX, drawY, rect);
    else
        graphics.DrawImage(image, drawX, drawY);
}

// The widget keeps newFont->Duplicate() rather than newFont itself. Null drops the font, so
// LabelFont makes the default again on the next draw.
void ButtonWidget::SetFont(Font* newFont) { font.reset(newFont != nullptr ? newFont->Duplicate() : nullptr); }

// The button must be held, hovered and enabled, so dragging off a held button shows it raised.
bool ButtonWidget::IsPressed() const { return isDown && isOver && !disabled; }

void ButtonWidget::InvalidateForHover()
{
    // Redraws only when hovering changes the look: while held, with a hover image, or with
    // different label colours.
    if (isDown || HasOverImage() || GetColor(0) != GetColor(1))
        Invalidate();
}

void ButtonWidget::OnMouseEnter()
{
    // Without fade-in, leftover fade-out alpha is cleared, so Draw takes its plain hover branch at
    // once.
    if (overAlphaFadeInSpeed == 0 && overAlpha > 0)
        overAlpha = 0;
    InvalidateForHover();
    if (listener != nullptr)
        listener->OnButtonEnter(buttonId);
}

void ButtonWidget::OnMouseLeave()
{
    if (overAlphaSpeed == 0 && overAlpha > 0)
        overAlpha = 0;
    else if (overAlphaSpeed > 0 && overAlpha == 0)
        overAlpha = 1; // the hover image fades out from full strength
    InvalidateForHover();
    if (listener != nullptr)
        listener->OnButtonLeave(buttonId);
}

void ButtonWidget::OnMouseMove(int32_t localX, int32_t localY)
{
    if (listener != nullptr)
        listener->OnButtonMouseMove(buttonId, localX, localY);
}

void ButtonWidget::OnMouseDownButton(int32_t, int32_t, int32_t, int32_t count)
{
    // The click count also reaches OnButtonPress through the listener's default
    // OnButtonPressCount, unless that is overridden.
    if (listener != nullptr)
        listener->OnButtonPressCount(buttonId, count);
    Invalidate();
}

void ButtonWidget::OnMouseUpButton(int32_t, int32_t, int32_t, int32_t)
{
    // A release counts as a click only over the button, with a manager present and the application
    // focused; a redraw follows either way.
    if (isOver && manager != nullptr && manager->appHasFocus && listener != nullptr)
        listener->OnButtonRelease(buttonId);
    Invalidate();
}

} // namespace Kiva
