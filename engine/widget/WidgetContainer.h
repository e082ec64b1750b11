// Ordered list of child widgets with ordering by zOrder, dirty marking and the
// update and draw walks shared by Widget and WidgetManager.
// Needs the graphics value types and Graphics; does not own its children.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "engine/graphics/Point.h"
#include "engine/graphics/Rect.h"
#include "engine/widget/WidgetFlagSets.h"

namespace Kiva {

class Graphics;
class Widget;
class WidgetManager;

class WidgetContainer {
public:
    using ChildList = std::list<Widget*>;

    ChildList children;              // drawing order: first is bottom, last is top
    WidgetManager* manager = nullptr; // manager of the tree this is in; may be null
    WidgetContainer* parent = nullptr;
    bool iterationChanged = false;    // the update walk's cursor was moved by a removal
    ChildList::iterator iterationCursor; // children.end() while no walk runs
    int32_t lastManagerUpdate = 0;
    int32_t updateCount = 0;
    bool dirty = false;
    int32_t x = 0; // bounds relative to the parent
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false; // see-through: what lies below is redrawn with it
    bool clips = true;
    int32_t flagsAdd = 0; // applied to this container and its subtree
    int32_t flagsRemove = 0;
    int32_t priority = 0; // overlay priority
    int32_t zOrder = 0;   // siblings are kept in non-decreasing zOrder

    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    virtual ~WidgetContainer();
    virtual Rect GetBounds() const;
    // Bounds intersect; rectangles that only touch do not overlap.
    virtual bool Overlaps(const WidgetContainer* other) const;
    virtual void AddChild(Widget* widget);
    virtual void RemoveChild(Widget* widget);
    virtual bool HasChild(const Widget* widget) const;
    virtual void ForgetWidget(Widget* widget);
    virtual void RemoveAllChildren(bool deleteThem, bool recursive);
    virtual void SetFocus(Widget* widget);
    // Depth-first over the subtree in list order: whether a is met before b.
    virtual bool IsDrawnBefore(const Widget* a, const Widget* b) const;
    virtual void InvalidateAll();
    virtual void RaiseToTop(Widget* widget);
    virtual void LowerToBottom(Widget* widget);
    virtual void MoveBelow(Widget* widget, Widget* reference);
    virtual void MoveAbove(Widget* widget, Widget* reference);
    virtual Point GetScreenPosition() const;
    virtual void InvalidateChild(WidgetContainer* child);
    virtual void Invalidate();
    virtual void InvalidateChildWithBackground(WidgetContainer* child);
    virtual void InvalidateWithBackground();
    virtual void OnAttached(WidgetManager* newManager);
    virtual void OnDetached(WidgetManager* oldManager);
    virtual void Update();
    virtual void UpdateTree(WidgetFlagSets& flags);
    virtual void UpdateFraction(float fraction);
    virtual void UpdateFractionTree(WidgetFlagSets& flags, float fraction);
    virtual void Draw(Graphics& graphics);
    virtual void DrawTree(WidgetFlagSets& flags, Graphics& graphics);
    virtual void SystemColorsChangedTree();
    virtual void SystemColorsChanged();

protected:
    // Visits every child in list order, switching the sets to the modal
    // widget's side when it is reached. A child may remove itself or any
    // sibling from inside visit without the walk skipping or repeating one;
    // walks may nest (a modal loop run from inside an update).
    void WalkChildren(WidgetFlagSets& flags, const std::function<void(Widget*)>& visit);

private:
    // Positions at which `widget` may stand without breaking the zOrder order:
    // [first, last] as indices into the list without it.
    void ValidRange(const Widget* widget, size_t& first, size_t& last) const;
    void Reinsert(ChildList::iterator it, size_t index);
    // Moves every walk cursor that stands on `it` to the next child.
    void StepCursorsOff(ChildList::iterator it);
    ChildList::iterator Find(const Widget* widget);

    struct SuspendedWalk {
        ChildList::iterator cursor;
        bool changed;
    };
    std::vector<SuspendedWalk> suspendedWalks; // outer walks of nested ones
};

} // namespace Kiva
