/*
 * Roots the widget tree and turns window input, update ticks and draw requests into calls on
 * widgets. It holds the hovered, captured, focused and modal widgets with the held buttons and
 * keys, and ForgetWidget and DetachWidget clear those references when a widget leaves. Mouse
 * events go through GetWidgetAt, which hit-tests from the top of the tree down under the current
 * flag sets; key and wheel events go to the focus widget. RunUpdate and DrawDirty build the flag
 * sets from focus and modal state and start the container walks, and DrawDirty also draws deferred
 * overlays by ascending priority.
 */
#include "engine/widget/WidgetManager.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/widget/Widget.h"
#include "engine/widget/WidgetHost.h"

namespace Kiva {

namespace {
constexpr int32_t KeyTab = 9;
constexpr int32_t KeyCtrl = 17;
constexpr int32_t ButtonLeft = 1;
constexpr int32_t ButtonRight = 2;
constexpr int32_t ButtonMiddle = 4;

// The click count also names the button: negative for right, 3 for middle, anything else (such as
// 2 for a double click) left.
int32_t ButtonBit(int32_t clickCount)
{
    if (clickCount < 0)
        return ButtonRight;
    return clickCount == 3 ? ButtonMiddle : ButtonLeft;
}

bool IsSelfOrAncestor(const WidgetContainer* candidate, const WidgetContainer* widget)
{
    for (const WidgetContainer* c = widget; c != nullptr; c = c->parent) {
        if (c == candidate)
            return true;
    }
    return false;
}

// Scales one window coordinate into the logical screen; a zero-sized
// presentation leaves the scale at 1.
int32_t MapAxis(int32_t value, int32_t presentationStart, int32_t presentationSize, int32_t screenStart,
                int32_t screenSize)
{
    // Value 150 with presentation start 50 and size 200, screen start 0 and size 800 gives 100 *
    // 800 / 200 = 400; 64-bit math keeps the product from overflowing.
    int64_t offset = int64_t(value) - presentationStart;
    if (presentationSize != 0)
        offset = offset * screenSize / presentationSize;
    return int32_t(offset + screenStart);
}
} // namespace

// Being its own manager makes AddChild on the root hand this manager to every child.
WidgetManager::WidgetManager(WidgetHost* host) : application(host) { manager = this; }

WidgetManager::~WidgetManager() { RemoveAllChildren(false, false); }

void WidgetManager::ForgetWidget(Widget* widget)
{
    if (widget == nullptr)
        return;
    // Each reference is cleared before its callback runs, so a callback re-entering the manager no
    // longer finds this widget there.
    if (widget == overWidget) {
        overWidget = nullptr;
        SendLeave(widget);
    }
    if (widget == capturedWidget) {
        capturedWidget = nullptr;
        // SendReleases reads heldButtons, so it is zeroed only after the releases.
        SendReleases(widget);
        heldButtons = 0;
    }
    if (widget == focusWidget) {
        focusWidget = nullptr;
        widget->LoseFocus();
    }
    if (widget == modalWidget)
        modalWidget = nullptr;
    std::erase_if(overlays, [widget](const auto& entry) { return entry.first == widget; });
}

void WidgetManager::SetFocus(Widget* widget)
{
    if (widget == focusWidget)
        return;
    Widget* old = focusWidget;
    // focusWidget is null while the old widget's LoseFocus runs; only a widget attached to this
    // manager takes focus, and GainFocus waits for AppGainedFocus when the application lacks
    // focus.
    focusWidget = nullptr;
    if (old != nullptr)
        old->LoseFocus();
    if (widget != nullptr && widget->manager == this) {
        focusWidget = widget;
        if (appHasFocus)
            widget->GainFocus();
    }
}

void WidgetManager::Update() { ++updateCount; }

WidgetFlagSets WidgetManager::BuildFlagSets() const
{
    WidgetFlagSets flags;
    // Without application focus the lost-focus changes apply to the base set; the below-modal set
    // derives from that result, and pastModal starts true when no modal widget exists.
    flags.aboveModal = appHasFocus ? defaultFlags
                                   : WidgetFlagSets::Modify(defaultFlags, lostFocusFlagsAdd, lostFocusFlagsRemove);
    flags.belowModal = WidgetFlagSets::Modify(flags.aboveModal, belowModalFlagsAdd, belowModalFlagsRemove);
    flags.pastModal = modalWidget == nullptr;
    return flags;
}

bool WidgetManager::RunUpdate()
{
    WidgetFlagSets flags = BuildFlagSets();
    // Setting the root's lastManagerUpdate equal makes UpdateTree skip the manager's own Update,
    // which would advance the count again, while each child's guard lets its Update run once.
    ++updateCount;
    lastManagerUpdate = updateCount;
    UpdateTree(flags);
    return dirty;
}

bool WidgetManager::RunUpdateFraction(float fraction)
{
    WidgetFlagSets flags = BuildFlagSets();
    UpdateFractionTree(flags, fraction);
    return dirty;
}

bool WidgetManager::DrawDirty()
{
    if (screenImage == nullptr)
        return false;
    WidgetFlagSets flags = BuildFlagSets();
    // Cleared before drawing, so invalidations made by Draw callbacks show up at the next
    // RunUpdate.
    dirty = false;
    const bool anyDirty = std::any_of(children.begin(), children.end(), [](const Widget* c) { return c->dirty; });

    overlays.clear();
    lowestOverlayPriority = INT32_MAX;
    Graphics graphics(screenImage);
    currentGraphics = &graphics;
    graphics.Set3D(application != nullptr && application->BeginDrawing(screenImage));
    graphics.Translate(-screenRect.x, -screenRect.y);

    bool drewAny = false;
    if (anyDirty) {
        WalkChildren(flags, [&](Widget* child) {
            // Only dirty top-level children are redrawn, each with its whole subtree; a hidden one
            // is cleared without drawing.
            if (!child->dirty)
                return;
            if (child->visible) {
                Graphics childGraphics(graphics);
                childGraphics.Translate(child->x, child->y);
                child->DrawTree(flags, childGraphics);
                drewAny = true;
            }
            child->dirty = false;
        });
    }
    // A 64-bit limit above every int32 priority draws all remaining overlays, including ones at
    // INT32_MAX.
    DrawOverlaysBelow(INT64_MAX);
    if (application != nullptr)
        application->EndDrawing(screenImage);
    currentGraphics = nullptr;
    return drewAny;
}

void WidgetManager::DeferOverlay(Widget* widget, int32_t overlayPriority)
{
    if (widget == nullptr)
        return;
    overlays.emplace_back(widget, overlayPriority);
    lowestOverlayPriority = std::min(lowestOverlayPriority, overlayPriority);
}

void WidgetManager::DrawOverlaysBelow(int64_t limit)
{
    if (currentGraphics == nullptr)
        return;
    while (!overlays.empty() && lowestOverlayPriority < limit) {
        const int32_t current = lowestOverlayPriority;
        // Entries appended while drawing are seen too when they share the priority.
        for (size_t i = 0; i < overlays.size();) {
            if (overlays[i].second != current) {
                ++i;
                continue;
            }
            // The entry is copied before erase and i is not advanced, so the next entry slides
            // into slot i.
            const auto [widget, overlayPriority] = overlays[i];
            overlays.erase(overlays.begin() + std::ptrdiff_t(i));
            Graphics overlayGraphics(*currentGraphics);
            // Overlays draw with the root graphics translated to the widget's screen position,
            // outside the widget's own nesting.
            const Point position = widget->GetScreenPosition();
            overlayGraphics.Translate(position.x, position.y);
            widget->DrawOverlayAt(overlayGraphics, overlayPriority);
        }
        // Drawing may have added entries, so the minimum is recomputed; a lower priority added
        // meanwhile is taken next if still under the limit.
        lowestOverlayPriority = INT32_MAX;
        for (const auto& entry : overlays)
            lowestOverlayPriority = std::min(lowestOverlayPriority, entry.second);
    }
}

void WidgetManager::SetScreenRects(const Rect& newPresentationRect, const Rect& newScreenRect)
{
    presentationRect = newPresentationRect;
    screenRect = newScreenRect;
    // The root extends by the screen offset on both sides: screenRect x 40 and width 800 give
    // width 880.
    width = screenRect.width + 2 * screenRect.x;
    height = screenRect.height + 2 * screenRect.y;
}

Point WidgetManager::MapWindowToLogical(int32_t windowX, int32_t windowY) const
{
    return {MapAxis(windowX, presentationRect.x, presentationRect.width, screenRect.x, screenRect.width),
            MapAxis(windowY, presentationRect.y, presentationRect.height, screenRect.y, screenRect.height)};
}

void WidgetManager::SendLeave(Widget* widget)
{
    widget->isOver = false;
    widget->OnMouseLeave();
    if (widget->showsHandCursor)
        widget->ShowHandCursor(false);
}

void WidgetManager::SendEnter(Widget* widget)
{
    widget->isOver = true;
    widget->OnMouseEnter();
    if (widget->showsHandCursor)
        widget->ShowHandCursor(true);
}

void WidgetManager::SendReleases(Widget* widget)
{
    static constexpr std::pair<int32_t, int32_t> releases[] = {
        {ButtonLeft, 1}, {ButtonRight, -1}, {ButtonMiddle, 3}};
    // Each held button gets an OnMouseUp at the last mouse position in local coordinates, with the
    // click count ButtonBit maps back to that button; callers clear heldButtons.
    for (const auto& [bit, clickCount] : releases) {
        if ((heldButtons & bit) == 0)
            continue;
        widget->isDown = false;
        const Point position = widget->GetScreenPosition();
        widget->OnMouseUp(lastMouseX - position.x, lastMouseY - position.y, clickCount);
    }
}

void WidgetManager::SetMousePosition(int32_t mouseX, int32_t mouseY)
{
    const bool moved = mouseX != lastMouseX || mouseY != lastMouseY;
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    int32_t localX = 0;
    int32_t localY = 0;
    Widget* hit = GetWidgetAt(mouseX, mouseY, &localX, &localY);
    // The old widget leaves before the new one enters, with overWidget null during OnMouseLeave;
    // an unchanged widget gets OnMouseMove only when the position moved.
    if (hit != overWidget) {
        if (Widget* old = overWidget) {
            overWidget = nullptr;
            SendLeave(old);
        }
        overWidget = hit;
        if (hit != nullptr) {
            SendEnter(hit);
            hit->OnMouseMove(localX, localY);
        }
    } else if (hit != nullptr && moved) {
        hit->OnMouseMove(localX, localY);
    }
}

void WidgetManager::OnMouseMove(int32_t mouseX, int32_t mouseY)
{
    lastInputUpdate = updateCount;
    mouseInside = true;
    if (heldButtons == 0) {
        SetMousePosition(mouseX, mouseY);
        return;
    }
    // A drag: only the captured widget is tracked.
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    if (overWidget != nullptr && overWidget != capturedWidget) {
        Widget* old = overWidget;
        overWidget = nullptr;
        SendLeave(old);
    }
    // Drag coordinates come from the captured widget's screen position, so it keeps getting them
    // while the pointer is outside it.
    if (capturedWidget != nullptr) {
        const Point position = capturedWidget->GetScreenPosition();
        capturedWidget->OnMouseDrag(mouseX - position.x, mouseY - position.y);
    }
    Widget* hit = GetWidgetAt(mouseX, mouseY, nullptr, nullptr);
    if (hit != nullptr && hit == capturedWidget) {
        if (overWidget == nullptr) {
            overWidget = hit;
            SendEnter(hit);
        }
    } else if (Widget* old = overWidget) {
        overWidget = nullptr;
        SendLeave(old);
    }
}

void WidgetManager::OnMouseDown(int32_t mouseX, int32_t mouseY, int32_t clickCount)
{
    lastInputUpdate = updateCount;
    const int32_t bit = ButtonBit(clickCount);
    pressedButtons |= bit;
    SetMousePosition(mouseX, mouseY);
    int32_t localX = 0;
    int32_t localY = 0;
    Widget* hit = GetWidgetAt(mouseX, mouseY, &localX, &localY);
    // While a button is held, further presses go to the captured widget instead of the one under
    // the pointer.
    Widget* target = capturedWidget != nullptr ? capturedWidget : hit;
    heldButtons |= bit;
    lastButton = clickCount < 0 ? -1 : (clickCount == 3 ? 2 : 1);
    capturedWidget = target;
    if (target == nullptr)
        return;
    if (target->WantsFocus())
        SetFocus(target);
    target->isDown = true;
    // The hit test's local point belongs to hit, so a captured target's point is recomputed.
    if (target != hit) {
        const Point position = target->GetScreenPosition();
        localX = mouseX - position.x;
        localY = mouseY - position.y;
    }
    target->OnMouseDown(localX, localY, clickCount);
}

void WidgetManager::OnMouseUp(int32_t mouseX, int32_t mouseY, int32_t clickCount)
{
    lastInputUpdate = updateCount;
    const int32_t bit = ButtonBit(clickCount);
    pressedButtons &= ~bit;
    // Only a held button's release reaches the captured widget; capture ends with the last held
    // button, so releasing one of two keeps it.
    if (capturedWidget != nullptr && (heldButtons & bit) != 0) {
        heldButtons &= ~bit;
        Widget* widget = capturedWidget;
        if (heldButtons == 0)
            capturedWidget = nullptr;
        widget->isDown = false;
        const Point position = widget->GetScreenPosition();
        widget->OnMouseUp(mouseX - position.x, mouseY - position.y, clickCount);
    } else {
        heldButtons &= ~bit;
    }
    SetMousePosition(mouseX, mouseY);
}

void WidgetManager::OnMouseExit()
{
    lastInputUpdate = updateCount;
    mouseInside = false;
    if (Widget* old = overWidget) {
        overWidget = nullptr;
        SendLeave(old);
    }
}

void WidgetManager::OnMouseWheel(int32_t delta)
{
    lastInputUpdate = updateCount;
    if (focusWidget != nullptr)
        focusWidget->OnMouseWheel(delta);
}

void WidgetManager::OnKeyDown(int32_t key)
{
    lastInputUpdate = updateCount;
    if (key >= 0 && key < KeyCount)
        keyDown[size_t(key)] = true;
    if (focusWidget != nullptr)
        focusWidget->OnKeyDown(key);
}

void WidgetManager::OnKeyUp(int32_t key)
{
    lastInputUpdate = updateCount;
    if (key >= 0 && key < KeyCount)
        keyDown[size_t(key)] = false;
    // Tab released while Ctrl is tracked as down is kept from the focus widget; OnKeyChar drops
    // the tab character the same way.
    if (key == KeyTab && keyDown[KeyCtrl])
        return;
    if (focusWidget != nullptr)
        focusWidget->OnKeyUp(key);
}

void WidgetManager::OnKeyChar(char32_t character)
{
    lastInputUpdate = updateCount;
    if (character == U'\t' && keyDown[KeyCtrl])
        return;
    if (focusWidget != nullptr)
        focusWidget->OnKeyChar(character);
}

void WidgetManager::AppGainedFocus()
{
    if (appHasFocus)
        return;
    appHasFocus = true;
    if (focusWidget != nullptr)
        focusWidget->GainFocus();
}

void WidgetManager::AppLostFocus()
{
    if (!appHasFocus)
        return;
    // Key-ups go out while appHasFocus is still true, so the focus widget sees them before
    // LoseFocus; held mouse buttons and capture are left as they are.
    pressedButtons = 0;
    for (int32_t key = 0; key < KeyCount; ++key) {
        if (keyDown[size_t(key)])
            OnKeyUp(key);
    }
    appHasFocus = false;
    if (focusWidget != nullptr)
        focusWidget->LoseFocus();
}

void WidgetManager::ReleaseHeldButtons()
{
    if (Widget* widget = capturedWidget; widget != nullptr && heldButtons != 0)
        SendReleases(widget);
    capturedWidget = nullptr;
    heldButtons = 0;
}

void WidgetManager::RefreshMouseOver()
{
    // With a capture, hover may only drop the captured widget; otherwise it is recomputed at the
    // last position, which sends OnMouseMove only if the widget under the mouse changed.
    if (capturedWidget != nullptr) {
        if (overWidget != nullptr && GetWidgetAt(lastMouseX, lastMouseY, nullptr, nullptr) != capturedWidget) {
            Widget* old = overWidget;
            overWidget = nullptr;
            SendLeave(old);
        }
    } else if (mouseInside) {
        SetMousePosition(lastMouseX, lastMouseY);
    }
}

Widget* WidgetManager::HitTest(WidgetContainer* container, int32_t px, int32_t py, int32_t flags, bool& pastModal,
                               Point& local)
{
    // Children are searched from the top of the list down; here pastModal starts false and turns
    // true once the search is below the modal widget, the reverse sense of the draw walks.
    for (auto it = container->children.rbegin(); it != container->children.rend(); ++it) {
        Widget* child = *it;
        int32_t childFlags = WidgetFlagSets::Modify(flags, child->flagsAdd, child->flagsRemove);
        // Reapplying at every depth is harmless: (f | a) & ~r applied twice gives the same bits as
        // once.
        if (pastModal)
            childFlags = WidgetFlagSets::Modify(childFlags, belowModalFlagsAdd, belowModalFlagsRemove);
        if ((childFlags & WidgetFlagMouse) && child->visible) {
            const int32_t childX = px - child->x;
            const int32_t childY = py - child->y;
            // Descendants are tested first because they are drawn over the child; the child then
            // needs mouseVisible, its hit rect holding the parent-relative point and
            // IsPointVisible agreeing locally.
            if (Widget* found = HitTest(child, childX, childY, childFlags, pastModal, local))
                return found;
            if (child->mouseVisible && child->GetHitRect().Contains(px, py) && child->IsPointVisible(childX, childY)) {
                local = {childX, childY};
                return child;
            }
        }
        // Everything further down lies below the modal widget, also when the
        // subtree holding it was not searched.
        if (!pastModal && modalWidget != nullptr && IsSelfOrAncestor(child, modalWidget))
            pastModal = true;
    }
    return nullptr;
}

Widget* WidgetManager::GetWidgetAt(int32_t mouseX, int32_t mouseY, int32_t* localX, int32_t* localY)
{
    bool pastModal = false;
    Point local;
    // The search starts with the above-modal set because the top of the list is above any modal
    // widget; a disabled hit yields null rather than the widget beneath.
    Widget* hit = HitTest(this, mouseX, mouseY, BuildFlagSets().aboveModal, pastModal, local);
    if (hit == nullptr || hit->disabled)
        return nullptr;
    if (localX != nullptr)
        *localX = local.x;
    if (localY != nullptr)
        *localY = local.y;
    return hit;
}

void WidgetManager::AddModal(Widget* widget) { AddModalWith(widget, defaultBelowModalAdd, defaultBelowModalRemove); }

void WidgetManager::AddModalWith(Widget* widget, int32_t belowAdd, int32_t belowRemove)
{
    if (widget == nullptr)
        return;
    modalStack.push_back({widget, modalWidget, focusWidget, belowModalFlagsAdd, belowModalFlagsRemove});
    modalWidget = widget;
    belowModalFlagsAdd = belowAdd;
    belowModalFlagsRemove = belowRemove;
    DropBelowModal();
}

void WidgetManager::DropBelowModal()
{
    if (modalWidget == nullptr)
        return;
    // The modal widget and its descendants never count as below: IsDrawnBefore meets the modal
    // widget first and returns false.
    auto isBelow = [this](const Widget* w) {
        return w != nullptr && w != modalWidget && IsDrawnBefore(w, modalWidget);
    };
    // Hover and capture are dropped only when the below set removes the mouse flag, focus only
    // when it removes the focus flag.
    if (belowModalFlagsRemove & WidgetFlagMouse) {
        if (isBelow(overWidget)) {
            Widget* old = overWidget;
            overWidget = nullptr;
            SendLeave(old);
        }
        if (isBelow(capturedWidget))
            ReleaseHeldButtons();
    }
    if ((belowModalFlagsRemove & WidgetFlagFocus) && isBelow(focusWidget)) {
        Widget* old = focusWidget;
        focusWidget = nullptr;
        old->LoseFocus();
    }
}

void WidgetManager::RemoveModal(Widget* widget)
{
    if (modalStack.empty() || modalStack.back().widget != widget)
        return;
    while (!modalStack.empty()) {
        const ModalRecord record = modalStack.back();
        // An empty previous modal widget under older records means that widget
        // left the tree: its records are dropped too.
        const bool done = record.previousModal != nullptr || modalStack.size() == 1;
        // Stack [A with previous null, B with previous A]: after A is detached, removing B pops
        // B's record, sees a null previous with two records left, and pops A's too, restoring the
        // state from before A.
        modalStack.pop_back();
        modalWidget = record.previousModal;
        belowModalFlagsAdd = record.previousBelowAdd;
        belowModalFlagsRemove = record.previousBelowRemove;
        DropBelowModal();
        if (focusWidget == nullptr)
            SetFocus(record.previousFocus);
        if (done)
            break;
    }
}

void WidgetManager::DetachWidget(Widget* widget)
{
    ForgetWidget(widget);
    // Records drop the widget, so a later RemoveModal neither makes it modal again nor hands it
    // focus.
    for (ModalRecord& record : modalStack) {
        if (record.previousModal == widget)
            record.previousModal = nullptr;
        if (record.previousFocus == widget)
            record.previousFocus = nullptr;
    }
    widget->OnDetached(this);
    // The repaint runs while the widget still has its parent, so its area is redrawn; manager is
    // cleared last.
    widget->InvalidateWithBackground();
    widget->manager = nullptr;
}

} // namespace Kiva
