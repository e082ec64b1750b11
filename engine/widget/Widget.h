// A node of the widget tree: visibility, enabled state, keyboard focus, mouse
// state and a colour table, with the input hooks that subclasses override.
// Needs WidgetContainer and WidgetManager; draws only through Graphics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/graphics/Rect.h"
#include "engine/widget/WidgetContainer.h"

namespace Kiva {

class Font;

class Widget : public WidgetContainer {
public:
    bool visible = true;
    bool mouseVisible = true; // the widget itself can be hit (its children regardless)
    bool disabled = false;
    bool hasFocus = false;
    bool isDown = false;
    bool isOver = false;
    bool hasTransparencies = false; // does not cover what lies below
    std::vector<Color> colors;
    Rect mouseInsets; // (left, top, right, bottom) taken off the hit area
    bool showsHandCursor = false;
    bool wantsFocus = false;
    Widget* tabPrevious = nullptr; // focus target of Shift+Tab; not owned
    Widget* tabNext = nullptr;     // focus target of Tab; not owned

    Widget() = default;
    // Leaves its parent (so the manager forgets it) and detaches its children
    // without deleting them.
    ~Widget() override;

    // Counts the updates in updateCount.
    void Update() override;

    virtual void OnOrderChanged();
    virtual void SetVisible(bool isVisible);
    // rgb holds count (red, green, blue) triples; the colours get alpha 255.
    virtual void SetColorsRgb(const int32_t (*rgb)[3], int32_t count);
    virtual void SetColors(const Color* newColors, int32_t count);
    virtual void SetColor(int32_t index, const Color& color);
    virtual Color GetColorOr(int32_t index, const Color& fallback) const;
    virtual Color GetColor(int32_t index) const;
    virtual void SetDisabled(bool isDisabled);
    virtual void ShowHandCursor(bool show);
    virtual void SetBoundsRect(const Rect& rect);
    virtual void SetBounds(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight);
    virtual void MoveTo(int32_t newX, int32_t newY);
    virtual bool WantsFocus() const;
    virtual void DrawOverlayAt(Graphics& graphics, int32_t overlayPriority);
    virtual void DrawOverlay(Graphics& graphics);
    virtual void GainFocus();
    virtual void LoseFocus();
    virtual void OnKeyChar(char32_t character);
    // key: virtual-key number (9 Tab, 16 Shift, 17 Ctrl, 18 Alt).
    virtual void OnKeyDown(int32_t key);
    virtual void OnKeyUp(int32_t key);
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(int32_t localX, int32_t localY);
    // button: 0 left, 1 right, 2 middle; count: 1 single, 2 double click.
    virtual void OnMouseDownButton(int32_t localX, int32_t localY, int32_t button, int32_t count);
    // clickCount: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
    virtual void OnMouseDown(int32_t localX, int32_t localY, int32_t clickCount);
    virtual void OnMouseUpButton(int32_t localX, int32_t localY, int32_t button, int32_t count);
    virtual void OnMouseUp(int32_t localX, int32_t localY, int32_t clickCount);
    virtual void OnMouseUpAt(int32_t localX, int32_t localY);
    virtual void OnMouseDrag(int32_t localX, int32_t localY);
    virtual void OnMouseWheel(int32_t delta);
    // Subclasses make transparent pixels click-through.
    virtual bool IsPointVisible(int32_t localX, int32_t localY) const;
    // Word-wraps text into rect (its height is not used) with the context's
    // font and colour, colour codes switched on for the call; lineSpacing -1
    // is the font's. Returns the height of the block.
    virtual int32_t DrawWrappedText(Graphics& graphics, const Rect& rect, const std::string& text,
                                    int32_t lineSpacing, int32_t justification);
    // The height DrawWrappedText gives for text wrapped at wrapWidth in font
    // (0 with no font), measured without drawing.
    virtual int32_t GetWrappedTextHeight(Font* font, int32_t wrapWidth, const std::string& text,
                                         int32_t lineSpacing);
    // Number of decimal digits of n (1 for 0 to 9 and for negative n).
    virtual int32_t CountDigits(int32_t n) const;
    // In parent coordinates.
    virtual bool ContainsPoint(int32_t px, int32_t py) const;
    virtual Rect GetHitRect() const;
};

} // namespace Kiva
