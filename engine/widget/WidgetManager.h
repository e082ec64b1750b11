// Root of the widget tree: dispatches logical mouse and keyboard input, tracks
// hover, capture, focus and modality, runs the update walk and draws what is
// dirty. Needs WidgetHost (may be null); owns no host, image or widget.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/graphics/Point.h"
#include "engine/graphics/Rect.h"
#include "engine/widget/ModalRecord.h"
#include "engine/widget/WidgetContainer.h"

namespace Kiva {

class Graphics;
class Image;
class Widget;
class WidgetHost;

class WidgetManager : public WidgetContainer {
public:
    static constexpr int32_t KeyCount = 255;

    Graphics* currentGraphics = nullptr; // context of the draw in progress
    WidgetHost* application = nullptr;  // may be null: no cursor changes, no 3D
    Image* screenImage = nullptr;       // drawing target; null draws nothing
    std::vector<std::pair<Widget*, int32_t>> overlays; // (widget, priority) of this draw
    int32_t lowestOverlayPriority = INT32_MAX;
    bool appHasFocus = true;
    Widget* focusWidget = nullptr;
    Widget* capturedWidget = nullptr;
    Widget* overWidget = nullptr;
    Widget* modalWidget = nullptr;
    int32_t lostFocusFlagsAdd = 0;
    int32_t lostFocusFlagsRemove = 0;
    int32_t belowModalFlagsAdd = 0;
    int32_t belowModalFlagsRemove = 0;
    int32_t defaultBelowModalAdd = 0;
    int32_t defaultBelowModalRemove = WidgetFlagMouse | WidgetFlagFocus;
    std::vector<ModalRecord> modalStack; // newest last
    Rect screenRect;       // where the display's screen lies, logical coordinates
    Rect presentationRect; // where the screen is shown, window coordinates
    bool mouseInside = false;
    int32_t lastMouseX = 0;
    int32_t lastMouseY = 0;
    int32_t heldButtons = 0;    // left 1, right 2, middle 4: held for the capture
    int32_t pressedButtons = 0; // buttons physically down
    int32_t lastInputUpdate = 0;
    std::array<bool, KeyCount> keyDown{};
    int32_t lastButton = 0; // 1 left, -1 right, 2 middle
    int32_t defaultFlags =
        WidgetFlagUpdate | WidgetFlagDraw | WidgetFlagClip | WidgetFlagMouse | WidgetFlagFocus;

    explicit WidgetManager(WidgetHost* host);
    // Detaches every child; deletes none.
    ~WidgetManager() override;

    void ForgetWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;
    void Update() override;

    // One update of the whole tree; returns whether the root is dirty.
    bool RunUpdate();
    bool RunUpdateFraction(float fraction);
    // Draws the dirty top-level widgets and the overlays into screenImage;
    // returns whether anything was drawn.
    bool DrawDirty();

    void SetScreenRects(const Rect& newPresentationRect, const Rect& newScreenRect);
    Point MapWindowToLogical(int32_t windowX, int32_t windowY) const;

    // Positions are logical; click counts 1 left, 2 left double, -1 right,
    // -2 right double, 3 middle.
    void OnMouseMove(int32_t mouseX, int32_t mouseY);
    void OnMouseDown(int32_t mouseX, int32_t mouseY, int32_t clickCount);
    void OnMouseUp(int32_t mouseX, int32_t mouseY, int32_t clickCount);
    void OnMouseExit();
    void OnMouseWheel(int32_t delta);
    void OnKeyDown(int32_t key);
    void OnKeyUp(int32_t key);
    void OnKeyChar(char32_t character);

    void AppGainedFocus();
    void AppLostFocus();
    void ReleaseHeldButtons();
    void RefreshMouseOver();
    // Stores the position and sends the leave / enter / move calls to the
    // widgets it concerns.
    void SetMousePosition(int32_t mouseX, int32_t mouseY);

    // The enabled widget under (mouseX, mouseY), or null; localX/localY (may be
    // null) receive the point relative to it.
    Widget* GetWidgetAt(int32_t mouseX, int32_t mouseY, int32_t* localX, int32_t* localY);

    void AddModal(Widget* widget);
    void AddModalWith(Widget* widget, int32_t belowAdd, int32_t belowRemove);
    // Only the newest modal widget can be removed; other calls do nothing.
    void RemoveModal(Widget* widget);

    void DeferOverlay(Widget* widget, int32_t overlayPriority);
    // Draws and drops the pending overlays with priority below `limit`, lowest
    // priority first.
    void DrawOverlaysBelow(int64_t limit);

    // Takes `widget` out of the tree's bookkeeping when it leaves it: clears
    // the manager's and the modal records' references, detaches its subtree,
    // marks the area it covered and clears its manager.
    void DetachWidget(Widget* widget);

private:
    WidgetFlagSets BuildFlagSets() const;
    void SendLeave(Widget* widget);
    void SendEnter(Widget* widget);
    // isDown = false and OnMouseUp for every held button, left, right, middle.
    void SendReleases(Widget* widget);
    // Drops hover, capture and focus that the below-modal flags forbid.
    void DropBelowModal();
    Widget* HitTest(WidgetContainer* container, int32_t px, int32_t py, int32_t flags, bool& pastModal,
                    Point& local);
};

} // namespace Kiva
