// Test widget that appends every call it receives to a shared log, fills its
// area with one colour when drawn and can run a hook from Update or Draw.
// Needs only the widget module; used by the widget tests.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/widget/Widget.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

// Every log entry has the form "<name>.<call>", e.g. "a.Update" or "b.Down 3,4 b1 c1", and the
// tests compare them as exact strings.
class RecordingWidget : public Widget {
public:
    using Log = std::vector<std::string>;

    std::string name;
    Log& log;
    Color fill{255, 255, 255};
    std::function<void()> onUpdate; // runs inside Update
    std::function<void()> onDraw;   // runs inside Draw
    bool transparentPixels = false; // IsPointVisible answers false
    // False drops the "Move" entries for tests that only look at other calls.
    bool logMoves = true;

    // Copies the rectangle into the widget's own position and size fields; the default empty rect
    // leaves it at 0,0 with no size.
    RecordingWidget(std::string widgetName, Log& sharedLog, Rect bounds = {})
        : name(std::move(widgetName)), log(sharedLog)
    {
        x = bounds.x;
        y = bounds.y;
        width = bounds.width;
        height = bounds.height;
    }

    void Add(const std::string& what) { log.push_back(name + "." + what); }
    static std::string Pos(int32_t px, int32_t py) { return std::to_string(px) + "," + std::to_string(py); }

    void Update() override
    {
        // The base Update runs first, so the log entry and the hook come after whatever it does.
        Widget::Update();
        Add("Update");
        if (onUpdate) {
            // The copy keeps the running function alive when the hook sets onUpdate to null or to
            // a new function, as the removal tests do.
            auto hook = onUpdate; // the hook may replace itself
            hook();
        }
    }
    // std::to_string gives six decimals, so 0.5 becomes "0.500000" and is cut to "0.50".
    void UpdateFraction(float fraction) override { Add("Fraction " + std::to_string(fraction).substr(0, 4)); }
    void Draw(Graphics& graphics) override
    {
        // When the Graphics is in 3D mode, the entry is "Draw3D".
        Add(graphics.Get3D() ? "Draw3D" : "Draw");
        graphics.SetColor(fill);
        // Deliberately larger than the widget: clipping keeps it inside.
        graphics.FillRect(-5, -5, width + 10, height + 10);
        if (onDraw) {
            auto hook = onDraw;
            hook();
        }
    }
    void DrawOverlayAt(Graphics& graphics, int32_t overlayPriority) override
    {
        // Logs the translation the caller set up for the overlay, truncated to whole pixels.
        Add("Overlay " + std::to_string(overlayPriority) + " at " +
            Pos(int32_t(graphics.translateX), int32_t(graphics.translateY)));
    }
    void OnOrderChanged() override { Add("OrderChanged"); }
    void OnAttached(WidgetManager* newManager) override
    {
        // Logged before the base call runs, unlike GainFocus, which logs after it.
        Add("Attached");
        Widget::OnAttached(newManager);
    }
    void OnDetached(WidgetManager* oldManager) override
    {
        Add("Detached");
        Widget::OnDetached(oldManager);
    }
    void GainFocus() override
    {
        Widget::GainFocus();
        Add("Gain");
    }
    void LoseFocus() override
    {
        Widget::LoseFocus();
        Add("Lose");
    }
    void OnKeyChar(char32_t character) override { Add("Char " + std::to_string(uint32_t(character))); }
    void OnKeyDown(int32_t key) override
    {
        Add("KeyDown " + std::to_string(key));
        // Logs first, then lets the base handle the key.
        Widget::OnKeyDown(key);
    }
    void OnKeyUp(int32_t key) override { Add("KeyUp " + std::to_string(key)); }
    void OnMouseEnter() override { Add("Enter"); }
    void OnMouseLeave() override { Add("Leave"); }
    void OnMouseMove(int32_t px, int32_t py) override
    {
        if (logMoves)
            Add("Move " + Pos(px, py));
    }
    void OnMouseDownButton(int32_t px, int32_t py, int32_t button, int32_t count) override
    {
        Add("Down " + Pos(px, py) + " b" + std::to_string(button) + " c" + std::to_string(count));
    }
    void OnMouseUpButton(int32_t px, int32_t py, int32_t button, int32_t count) override
    {
        Add("Up " + Pos(px, py) + " b" + std::to_string(button) + " c" + std::to_string(count));
    }
    void OnMouseUpAt(int32_t px, int32_t py) override { Add("UpAt " + Pos(px, py)); }
    void OnMouseDrag(int32_t px, int32_t py) override { Add("Drag " + Pos(px, py)); }
    void OnMouseWheel(int32_t delta) override { Add("Wheel " + std::to_string(delta)); }
    // Answers for every point alike, without looking at the coordinates.
    bool IsPointVisible(int32_t, int32_t) const override { return !transparentPixels; }
};

} // namespace Kiva
