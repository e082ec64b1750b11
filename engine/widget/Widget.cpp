/*
 * Base behaviour shared by widgets. It covers colour table access, bounds changes that mark areas
 * for redraw, and enable and visibility changes that refresh the manager's mouse state. It also
 * moves focus on Tab and maps raw click counts to a button and count before the button hooks run.
 * Most hooks are empty so that subclasses can override them. Wrapped text is drawn and measured by
 * the same routine, with measuring done through a Graphics that has no image.
 */
#include "engine/widget/Widget.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/widget/WidgetHost.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

namespace {
constexpr int32_t KeyTab = 9;
constexpr int32_t KeyShift = 16;

// (button, count) for a click count: 3 middle, negative right, else left.
void MapClick(int32_t clickCount, int32_t& button, int32_t& count)
{
    // For example, -2 becomes the right button with count 2, 3 becomes the middle button with
    // count 1, and 2 stays a left double click.
    if (clickCount == 3) {
        button = 2;
        count = 1;
    } else if (clickCount < 0) {
        button = 1;
        count = -clickCount;
    } else {
        button = 0;
        count = clickCount;
    }
}
} // namespace

Widget::~Widget()
{
    if (parent != nullptr)
        parent->RemoveChild(this);
    RemoveAllChildren(false, false);
}

void Widget::Update() { ++updateCount; }

void Widget::OnOrderChanged() {}

void Widget::SetVisible(bool isVisible)
{
    if (visible == isVisible)
        return;
    visible = isVisible;
    // Showing only needs this widget's area redrawn; hiding also redraws what lies beneath it.
    if (visible)
        Invalidate();
    else
        InvalidateWithBackground();
    // Visibility changes which widget is under the pointer.
    if (manager != nullptr)
        manager->RefreshMouseOver();
}

void Widget::SetColorsRgb(const int32_t (*rgb)[3], int32_t count)
{
    colors.clear();
    for (int32_t i = 0; i < count; ++i)
        colors.emplace_back(rgb[i][0], rgb[i][1], rgb[i][2]);
    Invalidate();
}

void Widget::SetColors(const Color* newColors, int32_t count)
{
    // A negative count empties the table.
    colors.assign(newColors, newColors + std::max(count, 0));
    Invalidate();
}

void Widget::SetColor(int32_t index, const Color& color)
{
    if (index < 0)
        return;
    // Writing past the end grows the table and pads it with black. For example, SetColor(5, c) on
    // a 2-entry table fills entries 2 to 4 with black.
    if (static_cast<size_t>(index) >= colors.size())
        colors.resize(static_cast<size_t>(index) + 1, Color::Black);
    colors[static_cast<size_t>(index)] = color;
    Invalidate();
}

Color Widget::GetColorOr(int32_t index, const Color& fallback) const
{
    // Negative or out-of-range indices return fallback instead.
    if (index < 0 || static_cast<size_t>(index) >= colors.size())
        return fallback;
    return colors[static_cast<size_t>(index)];
}

Color Widget::GetColor(int32_t index) const { return GetColorOr(index, Color::Black); }

void Widget::SetDisabled(bool isDisabled)
{
    if (disabled == isDisabled)
        return;
    disabled = isDisabled;
    // Disabling makes the manager forget this widget. Re-enabling replays the last mouse position
    // when it falls inside the widget, so hover state returns without the mouse moving.
    if (disabled && manager != nullptr)
        manager->ForgetWidget(this);
    Invalidate();
    if (!disabled && manager != nullptr) {
        // The last mouse position is in screen coordinates. Subtracting the parent's screen origin
        // gives the parent coordinates that ContainsPoint expects.
        Point origin = parent != nullptr ? parent->GetScreenPosition() : Point{};
        if (ContainsPoint(manager->lastMouseX - origin.x, manager->lastMouseY - origin.y))
            manager->SetMousePosition(manager->lastMouseX, manager->lastMouseY);
    }
}

void Widget::ShowHandCursor(bool show)
{
    if (manager != nullptr && manager->application != nullptr)
        manager->application->SetCursorKind(show ? 1 : 0);
}

void Widget::SetBoundsRect(const Rect& rect) { SetBounds(rect.x, rect.y, rect.width, rect.height); }

void Widget::SetBounds(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight)
{
    // Unchanged bounds cause no redraw and no mouse refresh.
    if (x == newX && y == newY && width == newWidth && height == newHeight)
        return;
    InvalidateWithBackground(); // the old area and what lies under it
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    // Marked again so that what lies over the new area is redrawn as well.
    dirty = false;
    Invalidate();
    if (manager != nullptr)
        manager->RefreshMouseOver();
}

void Widget::MoveTo(int32_t newX, int32_t newY) { SetBounds(newX, newY, width, height); }

bool Widget::WantsFocus() const { return wantsFocus; }

void Widget::DrawOverlayAt(Graphics& graphics, int32_t) { DrawOverlay(graphics); }

void Widget::DrawOverlay(Graphics&) {}

void Widget::GainFocus() { hasFocus = true; }

void Widget::LoseFocus() { hasFocus = false; }

void Widget::OnKeyChar(char32_t) {}

void Widget::OnKeyDown(int32_t key)
{
    if (key != KeyTab || manager == nullptr)
        return;
    // Holding Shift reverses the direction. A null target leaves focus where it is.
    Widget* target = manager->keyDown[KeyShift] ? tabPrevious : tabNext;
    if (target != nullptr)
        manager->SetFocus(target);
}

void Widget::OnKeyUp(int32_t) {}

void Widget::OnMouseEnter() {}

void Widget::OnMouseLeave() {}

void Widget::OnMouseMove(int32_t, int32_t) {}

void Widget::OnMouseDownButton(int32_t, int32_t, int32_t, int32_t) {}

void Widget::OnMouseDown(int32_t localX, int32_t localY, int32_t clickCount)
{
    int32_t button = 0;
    int32_t count = 0;
    MapClick(clickCount, button, count);
    OnMouseDownButton(localX, localY, button, count);
}

void Widget::OnMouseUpButton(int32_t, int32_t, int32_t, int32_t) {}

void Widget::OnMouseUp(int32_t localX, int32_t localY, int32_t clickCount)
{
    // OnMouseUpAt runs first, before any mapping, at the same position.
    OnMouseUpAt(localX, localY);
    int32_t button = 0;
    int32_t count = 0;
    MapClick(clickCount, button, count);
    OnMouseUpButton(localX, localY, button, count);
}

void Widget::OnMouseUpAt(int32_t, int32_t) {}

void Widget::OnMouseDrag(int32_t, int32_t) {}

void Widget::OnMouseWheel(int32_t) {}

bool Widget::IsPointVisible(int32_t, int32_t) const { return true; }

int32_t Widget::DrawWrappedText(Graphics& graphics, const Rect& rect, const std::string& text, int32_t lineSpacing,
                                int32_t justification)
{
    // Colour codes are switched on only for this call, and the previous setting is restored
    // afterwards.
    const bool coloured = graphics.writeColoredString;
    graphics.SetWriteColoredString(true);
    int32_t textHeight = graphics.WriteWordWrapped(rect, text, lineSpacing, justification);
    graphics.SetWriteColoredString(coloured);
    return textHeight;
}

int32_t Widget::GetWrappedTextHeight(Font* font, int32_t wrapWidth, const std::string& text, int32_t lineSpacing)
{
    Graphics measure; // no image: lays the text out without drawing it
    measure.SetFont(font);
    return DrawWrappedText(measure, {0, 0, wrapWidth, 0}, text, lineSpacing, -1);
}

int32_t Widget::CountDigits(int32_t n) const
{
    int32_t digits = 1;
    // power is 64-bit so that stepping past the largest int32_t cannot overflow. Zero and negative
    // n give 1; for example, 1000 passes 10, 100 and 1000 and so gives 4.
    for (int64_t power = 10; power <= n; power *= 10)
        ++digits;
    return digits;
}

bool Widget::ContainsPoint(int32_t px, int32_t py) const { return GetBounds().Contains(px, py); }

Rect Widget::GetHitRect() const
{
    // Shrinks the bounds by mouseInsets. For example, bounds (10, 10, 100, 40) with insets (2, 2,
    // 2, 2) give (12, 12, 96, 36).
    return {x + mouseInsets.x, y + mouseInsets.y, width - mouseInsets.x - mouseInsets.width,
            height - mouseInsets.y - mouseInsets.height};
}

} // namespace Kiva
