// Push button drawn from state images (whole images or cells of one sheet) or
// as a bevelled frame, reporting presses, releases, hovering and holding to a
// ButtonListener. Needs Widget, Graphics and a Font; owns only its font copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/Color.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Rect.h"
#include "engine/widget/Widget.h"

namespace Kiva {

class ButtonListener;
class Image;

class ButtonWidget : public Widget {
public:
    int32_t buttonId;                 // passed to every listener call
    std::string label;
    int32_t labelJustify = 0;         // 0 centred, 1 right-aligned, else left-aligned
    std::unique_ptr<Font> font;       // label font; a system font is made on first draw of a label
    Image* buttonImage = nullptr;     // state images, not owned; may be null
    Image* overImage = nullptr;
    Image* downImage = nullptr;
    Image* disabledImage = nullptr;
    Rect normalRect;                  // when it has a width: the cell of buttonImage for that state
    Rect overRect;
    Rect downRect;
    Rect disabledRect;
    bool inverted = false;            // pressed and unpressed looks swapped
    bool drawNothing = false;
    bool noFrame = false;             // frame mode without background and bevel
    ButtonListener* listener;         // not owned; may be null
    double overAlpha = 0;             // strength of the hover image, 0..1
    double overAlphaSpeed = 0;        // fade-out step per update; 0 switches off at once
    double overAlphaFadeInSpeed = 0;  // fade-in step per update; 0 = no fade-in
    int32_t labelOffsetY = 0;
    int32_t labelOffsetX = 0;
    Color imageColor = Color::White;  // multiplies the images when colorizeImages is on
    bool colorizeImages = false;

    // Colours: 0 label, 1 label when hovered, 2 dark edge, 3 light edge,
    // 4 inner edge, 5 face.
    ButtonWidget(int32_t id, ButtonListener* buttonListener);

    void Update() override;
    void Draw(Graphics& graphics) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(int32_t localX, int32_t localY) override;
    void OnMouseDownButton(int32_t localX, int32_t localY, int32_t button, int32_t count) override;
    void OnMouseUpButton(int32_t localX, int32_t localY, int32_t button, int32_t count) override;

    // With a rect that has a width and height, draws that part of buttonImage
    // (whatever image is passed) at (x, y); otherwise image at (x, y).
    virtual void DrawStateImage(Graphics& graphics, Image* image, const Rect& rect, int32_t drawX, int32_t drawY);
    // Keeps a copy of newFont (null drops the font).
    virtual void SetFont(Font* newFont);
    // Down with the mouse over it and not disabled.
    virtual bool IsPressed() const;

protected:
    // Whether each state has an image: its pointer set or its cell has a width.
    bool HasNormalImage() const { return buttonImage != nullptr || normalRect.width > 0; }
    bool HasOverImage() const { return overImage != nullptr || overRect.width > 0; }
    bool HasDownImage() const { return downImage != nullptr || downRect.width > 0; }
    bool HasDisabledImage() const { return disabledImage != nullptr || disabledRect.width > 0; }
    // The label font, made as the system face in `points` when a label exists
    // and none was set; null while there is no label.
    Font* LabelFont(int32_t points);
    // Draws the label in colour 1 when hovered, else colour 0, at (labelX, labelY).
    void DrawLabel(Graphics& graphics, int32_t labelX, int32_t labelY);
    // Strength the hover state is drawn with, nudged so that repeated steps
    // of 0.1 reach 0 and 1 exactly.
    static double SettleAlpha(double alpha);

private:
    // Redraw after entering or leaving when that changes the look.
    void InvalidateForHover();
};

} // namespace Kiva
