// Scene object base: a named quad with colour, alpha, visibility and the
// properties the scene archive created it with; the plain kind draws nothing.
// Needs the drawing context; knows nothing of widgets (its container drives it).
#pragma once

#include "engine/graphics/PointF.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kiva {
class Graphics;
}
class sListener;

class sObj {
public:
    using Property = std::pair<std::string, std::string>;

    sObj() = default;
    sObj(const sObj&) = delete;
    sObj& operator=(const sObj&) = delete;
    virtual ~sObj() = default;

    // The operations in their fixed order; subclasses add theirs after these.
    virtual int32_t GetIndex() const;
    virtual void SetIndex(int32_t newIndex);
    // Applies `properties` (each kind reads its own keys, last occurrence wins).
    virtual void Init();
    // Sprite family: the quad becomes one image cell's rectangle at p0.
    virtual void FitToImage();
    virtual void PostInit();
    // Gives back the images Init took from the resource table.
    virtual void ReleaseImages();
    virtual void SetListener(sListener* newListener);
    virtual void Draw(Kiva::Graphics& graphics);
    // tick: the owning widget's update counter.
    virtual void Update(int32_t tick);
    // Positions are screen pixels.
    virtual void MouseMove(int32_t x, int32_t y);
    // clickCode: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
    // Returns true when the object used the press.
    virtual bool MouseDown(int32_t x, int32_t y, int32_t clickCode);
    virtual bool MouseUp(int32_t x, int32_t y, int32_t clickCode);
    // The container passes x = y = 0.
    virtual void MouseWheel(int32_t x, int32_t y, int32_t delta);
    virtual void KeyUp(int32_t key);
    virtual void KeyDown(int32_t key);
    // A typed character as a Unicode code point (texts are UTF-8).
    virtual void KeyChar(char32_t character);
    virtual void SetVisible(bool isVisible);
    // Takes the parent's active role; false (and no change) without a parent.
    virtual bool Activate();
    // Asked of the active object when its sibling `other` wants the role.
    virtual bool YieldActive(sObj* other);
    virtual void ComputeCenter();
    virtual void SetAlpha(int32_t newAlpha);
    // Called right after MouseMove with the same point.
    virtual void MouseLeaveCheck(int32_t x, int32_t y);

    // Point-in-quad test of the interactive kinds; points on an edge are inside.
    bool Contains(float px, float py) const;
    // Takes the active role when the pointer is inside, by the protocol:
    // ask the current holder to yield, else activate when the role is free.
    bool TryTakeActive();

    std::string name;
    Kiva::PointF quad[4];  // p0 top-left, p1 top-right, p2 bottom-right, p3 bottom-left
    Kiva::PointF center;
    int32_t typeId = 0;
    std::vector<Property> properties;  // archive order; first match wins on lookup
    sObj* parent = nullptr;            // not owned; null for the root
    sObj* activeChild = nullptr;       // not owned
    bool visible = true;
    int32_t red = 255;
    int32_t green = 255;
    int32_t blue = 255;
    int32_t alpha = 255;
    int32_t index = 0;
    sListener* listener = nullptr;     // not owned
};
