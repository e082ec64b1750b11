/*
 * Holds a container's children as a list drawn bottom to top, kept in non-decreasing zOrder, and
 * runs the dirty marking and the update and draw walks over them. Adding, removing and reordering
 * keep that order and pass attach, detach and repaint work to the tree's WidgetManager when one is
 * set. Invalidation climbs parent by parent to the root, where overlapping top-level siblings are
 * marked too. Walks go through WalkChildren, whose cursors StepCursorsOff moves on whenever a
 * child is erased or moved, so visit callbacks may change the list.
 */
#include "engine/widget/WidgetContainer.h"

#include <algorithm>
#include <iterator>

#include "engine/graphics/Graphics.h"
#include "engine/widget/Widget.h"
#include "engine/widget/WidgetManager.h"

namespace Kiva {

WidgetContainer::WidgetContainer() : iterationCursor(children.end()) {}

WidgetContainer::~WidgetContainer() = default;

Rect WidgetContainer::GetBounds() const { return {x, y, width, height}; }

bool WidgetContainer::Overlaps(const WidgetContainer* other) const
{
    return other != nullptr && GetBounds().Intersects(other->GetBounds());
}

WidgetContainer::ChildList::iterator WidgetContainer::Find(const Widget* widget)
{
    return std::find(children.begin(), children.end(), widget);
}

void WidgetContainer::AddChild(Widget* widget)
{
    if (widget == nullptr || widget->parent == this)
        return;
    // A container cannot hold itself or one of its ancestors.
    for (const WidgetContainer* c = this; c != nullptr; c = c->parent) {
        if (c == widget)
            return;
    }
    if (widget->parent != nullptr)
        widget->parent->RemoveChild(widget);

    // Inserting before the first child with a greater zOrder puts the widget on top of its own
    // zOrder band: with zOrders [0, 0, 1], a new child of zOrder 0 lands at index 2.
    auto pos = std::find_if(children.begin(), children.end(),
                            [widget](const Widget* c) { return c->zOrder > widget->zOrder; });
    children.insert(pos, widget);
    widget->manager = manager;
    widget->parent = this;
    // Only an attached tree gets callbacks: OnAttached spreads the manager through the subtree,
    // the area is repainted with its background, and hover is recomputed because the new widget
    // may lie under the mouse.
    if (manager != nullptr) {
        widget->OnAttached(manager);
        widget->InvalidateWithBackground();
        manager->RefreshMouseOver();
    }
    Invalidate();
}

void WidgetContainer::RemoveChild(Widget* widget)
{
    if (Find(widget) == children.end())
        return;
    // Detach runs while the widget still has this parent, so the InvalidateWithBackground inside
    // DetachWidget reaches this container; parent is cleared only afterwards.
    if (widget->manager != nullptr)
        widget->manager->DetachWidget(widget);
    widget->parent = nullptr;
    // The detach callbacks may have changed the list: look the widget up again.
    auto it = Find(widget);
    if (it == children.end())
        return;
    // Running walks are moved to the next child before erase, since an erased iterator may not be
    // compared or advanced.
    StepCursorsOff(it);
    children.erase(it);
}

bool WidgetContainer::HasChild(const Widget* widget) const
{
    return std::find(children.begin(), children.end(), widget) != children.end();
}

void WidgetContainer::ForgetWidget(Widget*) {}

void WidgetContainer::RemoveAllChildren(bool deleteThem, bool recursive)
{
    while (!children.empty()) {
        Widget* child = children.front();
        if (recursive)
            child->RemoveAllChildren(deleteThem, true);
        RemoveChild(child);
        // Breaking here also skips the delete below, so a child a callback put back stays alive.
        if (HasChild(child)) // a callback put it back: stop rather than loop
            break;
        if (deleteThem)
            delete child;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

namespace {
// Depth-first in list order; found tells whether a or b was met.
bool DrawnBeforeIn(const WidgetContainer& container, const Widget* a, const Widget* b, bool& found)
{
    // Each child is checked before its own subtree: with children [P[Q], R], a = Q and b = R, P
    // matches neither, the recursion into P meets Q first and returns true.
    for (const Widget* child : container.children) {
        if (child == a) {
            found = true;
            return true;
        }
        if (child == b) {
            found = true;
            return false;
        }
        bool result = DrawnBeforeIn(*child, a, b, found);
        if (found)
            return result;
    }
    return false;
}
} // namespace

bool WidgetContainer::IsDrawnBefore(const Widget* a, const Widget* b) const
{
    bool found = false;
    return DrawnBeforeIn(*this, a, b, found);
}

void WidgetContainer::InvalidateAll()
{
    Invalidate();
    for (Widget* child : children) {
        // The child is marked before its own InvalidateAll, so its Invalidate hits the early
        // return in InvalidateChild instead of re-marking overlapping siblings.
        child->dirty = true;
        child->InvalidateAll();
    }
}

void WidgetContainer::ValidRange(const Widget* widget, size_t& first, size_t& last) const
{
    // first counts other children with a smaller zOrder, last those with a smaller or equal one;
    // others with zOrders [0, 1, 2] around a widget of zOrder 1 give first 1 and last 2.
    first = 0;
    last = 0;
    for (const Widget* c : children) {
        if (c == widget)
            continue;
        if (c->zOrder < widget->zOrder)
            ++first;
        if (c->zOrder <= widget->zOrder)
            ++last;
    }
}

void WidgetContainer::Reinsert(ChildList::iterator it, size_t index)
{
    Widget* widget = *it;
    // splice keeps the iterator valid but moves its node, so a walk standing on it would otherwise
    // jump to the new place.
    StepCursorsOff(it);
    // index counts positions in the list without the widget.
    auto pos = children.begin();
    // Only nodes other than it are counted: for [A, W, B, C] with it on W and index 2, pos stops
    // on C and W ends up between B and C.
    for (size_t i = 0; i < index; ++pos) {
        if (pos != it)
            ++i;
    }
    // Landing on the widget means it already stands at index; splicing before its successor leaves
    // the list unchanged.
    if (pos == it)
        ++pos;
    children.splice(pos, children, it);
    if (manager != nullptr)
        widget->InvalidateWithBackground();
    widget->OnOrderChanged();
}

void WidgetContainer::RaiseToTop(Widget* widget)
{
    auto it = Find(widget);
    if (it == children.end())
        return;
    size_t first = 0;
    size_t last = 0;
    ValidRange(widget, first, last);
    Reinsert(it, last);
}

void WidgetContainer::LowerToBottom(Widget* widget)
{
    auto it = Find(widget);
    if (it == children.end())
        return;
    size_t first = 0;
    size_t last = 0;
    ValidRange(widget, first, last);
    Reinsert(it, first);
}

namespace {
// Index of reference in the list without widget.
size_t IndexWithout(const WidgetContainer::ChildList& list, const Widget* widget, const Widget* reference)
{
    size_t index = 0;
    for (const Widget* c : list) {
        if (c == reference)
            break;
        if (c != widget)
            ++index;
    }
    return index;
}
} // namespace

void WidgetContainer::MoveBelow(Widget* widget, Widget* reference)
{
    auto it = Find(widget);
    if (it == children.end() || widget == reference || !HasChild(reference))
        return;
    size_t first = 0;
    size_t last = 0;
    ValidRange(widget, first, last);
    // Splicing at the reference's index puts widget directly under it; the clamp keeps widget
    // inside its zOrder band, so a reference of another zOrder only moves it to that band's edge.
    Reinsert(it, std::clamp(IndexWithout(children, widget, reference), first, last));
}

void WidgetContainer::MoveAbove(Widget* widget, Widget* reference)
{
    auto it = Find(widget);
    if (it == children.end() || widget == reference || !HasChild(reference))
        return;
    size_t first = 0;
    size_t last = 0;
    ValidRange(widget, first, last);
    Reinsert(it, std::clamp(IndexWithout(children, widget, reference) + 1, first, last));
}

Point WidgetContainer::GetScreenPosition() const
{
    if (parent == nullptr)
        return {x, y};
    Point p = parent->GetScreenPosition();
    return {p.x + x, p.y + y};
}

void WidgetContainer::InvalidateChild(WidgetContainer* child)
{
    // An already dirty child returns at once, so several paths reaching one child do the work
    // once.
    if (child->dirty)
        return;
    Invalidate();
    child->dirty = true;
    // Below the root no sibling handling is needed: DrawDirty checks dirty only on top-level
    // children and DrawTree redraws each one's whole subtree.
    if (parent != nullptr)
        return;
    // Root: what lies above the child and overlaps it is drawn again too.
    if (child->hasAlpha) {
        InvalidateChildWithBackground(child);
        return;
    }
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return;
    // Later siblings are drawn over the child, so each visible overlapping one is marked, and its
    // own call repeats this for those above it.
    for (++it; it != children.end(); ++it) {
        if ((*it)->visible && (*it)->Overlaps(child))
            InvalidateChild(*it);
    }
}

void WidgetContainer::Invalidate()
{
    if (parent != nullptr)
        parent->InvalidateChild(this);
    else
        dirty = true;
}

void WidgetContainer::InvalidateChildWithBackground(WidgetContainer* child)
{
    // Unlike InvalidateChild there is no early return on an already dirty child.
    InvalidateWithBackground();
    child->dirty = true;
    if (parent != nullptr)
        return;
    auto at = std::find(children.begin(), children.end(), child);
    if (at == children.end())
        return;
    // Go down until a visible opaque widget covers the child's area (clipped
    // to the root); redrawing starts there.
    Rect area = child->GetBounds().Intersection(GetBounds());
    auto start = children.begin();
    if (area.width > 0 && area.height > 0) {
        for (auto it = at; it != children.begin();) {
            --it;
            const Widget* below = *it;
            if (below->visible && !below->hasTransparencies && !below->hasAlpha &&
                below->ContainsPoint(area.x, area.y) &&
                below->ContainsPoint(area.x + area.width - 1, area.y + area.height - 1)) {
                start = it;
                break;
            }
        }
    }
    // Marks every visible overlapping sibling from start up, both those below that show through
    // and those above that cover it.
    for (auto it = start; it != children.end(); ++it) {
        if (*it != child && (*it)->visible && (*it)->Overlaps(child))
            InvalidateChild(*it);
    }
}

void WidgetContainer::InvalidateWithBackground()
{
    if (parent != nullptr)
        parent->InvalidateChildWithBackground(this);
    else
        dirty = true;
}

void WidgetContainer::OnAttached(WidgetManager* newManager)
{
    // A snapshot is walked because children's OnAttached callbacks may change this list.
    const std::vector<Widget*> snapshot(children.begin(), children.end());
    for (Widget* child : snapshot) {
        child->manager = newManager;
        child->OnAttached(newManager);
        Invalidate();
    }
}

void WidgetContainer::OnDetached(WidgetManager* oldManager)
{
    const std::vector<Widget*> snapshot(children.begin(), children.end());
    for (Widget* child : snapshot)
        oldManager->DetachWidget(child);
}

void WidgetContainer::Update() {}

void WidgetContainer::StepCursorsOff(ChildList::iterator it)
{
    // changed tells the walk loop not to advance, since the cursor already stands on the next
    // child.
    if (iterationCursor == it) {
        ++iterationCursor;
        iterationChanged = true;
    }
    for (SuspendedWalk& walk : suspendedWalks) {
        if (walk.cursor == it) {
            ++walk.cursor;
            walk.changed = true;
        }
    }
}

void WidgetContainer::WalkChildren(WidgetFlagSets& flags, const std::function<void(Widget*)>& visit)
{
    suspendedWalks.push_back({iterationCursor, iterationChanged});
    iterationCursor = children.begin();
    while (iterationCursor != children.end()) {
        iterationChanged = false;
        Widget* child = *iterationCursor;
        // pastModal is set before the modal widget is visited, so it and everything after it use
        // the above-modal set.
        if (manager != nullptr && child == manager->modalWidget)
            flags.pastModal = true;
        visit(child);
        // After the current child was removed or moved, the cursor already stands on the next one;
        // advancing again would skip it.
        if (!iterationChanged)
            ++iterationCursor;
    }
    iterationCursor = suspendedWalks.back().cursor;
    iterationChanged = suspendedWalks.back().changed;
    suspendedWalks.pop_back();
}

void WidgetContainer::UpdateTree(WidgetFlagSets& flags)
{
    const WidgetFlagSets saved = flags;
    flags.Apply(flagsAdd, flagsRemove);
    const int32_t current = flags.Current();
    if (current & WidgetFlagAlwaysDirty)
        Invalidate();
    // Update runs at most once per manager update count, even when a nested walk reaches this
    // container again.
    if (manager != nullptr && (current & WidgetFlagUpdate) && manager->updateCount != lastManagerUpdate) {
        lastManagerUpdate = manager->updateCount;
        Update();
    }
    WalkChildren(flags, [&flags](Widget* child) { child->UpdateTree(flags); });
    // pastModal is not restored: once the modal widget is reached inside this subtree, later
    // siblings lie above it too.
    flags.aboveModal = saved.aboveModal;
    flags.belowModal = saved.belowModal;
}

void WidgetContainer::UpdateFraction(float) {}

void WidgetContainer::UpdateFractionTree(WidgetFlagSets& flags, float fraction)
{
    const WidgetFlagSets saved = flags;
    flags.Apply(flagsAdd, flagsRemove);
    if (manager != nullptr && (flags.Current() & WidgetFlagUpdate))
        UpdateFraction(fraction);
    WalkChildren(flags, [&flags, fraction](Widget* child) { child->UpdateFractionTree(flags, fraction); });
    flags.aboveModal = saved.aboveModal;
    flags.belowModal = saved.belowModal;
}

void WidgetContainer::Draw(Graphics&) {}

void WidgetContainer::DrawTree(WidgetFlagSets& flags, Graphics& graphics)
{
    // Deferred overlays with a lower priority than this container are drawn first, so they end up
    // beneath it.
    if (manager != nullptr && manager->lowestOverlayPriority < priority)
        manager->DrawOverlaysBelow(priority);
    const WidgetFlagSets saved = flags;
    flags.Apply(flagsAdd, flagsRemove);
    if (clips && (flags.Current() & WidgetFlagClip))
        graphics.ClipRect(0, 0, width, height);
    if (children.empty()) {
        if (flags.Current() & WidgetFlagDraw)
            Draw(graphics);
    } else {
        if (flags.Current() & WidgetFlagDraw) {
            // Push and pop keep state changed inside Draw from reaching the copies the children
            // draw with.
            graphics.PushState();
            Draw(graphics);
            graphics.PopState();
        }
        WalkChildren(flags, [&flags, &graphics](Widget* child) {
            // A hidden child is cleared too, so that showing it later marks
            // its parent again.
            if (child->visible) {
                Graphics childGraphics(graphics);
                childGraphics.Translate(child->x, child->y);
                child->DrawTree(flags, childGraphics);
            }
            child->dirty = false;
        });
    }
    flags.aboveModal = saved.aboveModal;
    flags.belowModal = saved.belowModal;
}

void WidgetContainer::SystemColorsChangedTree()
{
    SystemColorsChanged();
    for (Widget* child : children)
        child->SystemColorsChangedTree();
}

void WidgetContainer::SystemColorsChanged() {}

} // namespace Kiva
