/*
 * Default behaviour of a scene object: most handlers do nothing and presses report unhandled. The
 * active role is tracked per parent: a child claims its parent's activeChild through Activate.
 * TryTakeActive first asks the current holder to yield to its sibling. The geometry helpers work
 * on the four quad corners.
 */
#include "game/scene/sObj.h"

int32_t sObj::GetIndex() const { return index; }
void sObj::SetIndex(int32_t newIndex) { index = newIndex; }
void sObj::Init() {}
void sObj::FitToImage() {}
void sObj::PostInit() {}
void sObj::ReleaseImages() {}
void sObj::SetListener(sListener* newListener) { listener = newListener; }
void sObj::Draw(Kiva::Graphics&) {}
void sObj::Update(int32_t) {}
void sObj::MouseMove(int32_t, int32_t) {}
bool sObj::MouseDown(int32_t, int32_t, int32_t) { return false; }
bool sObj::MouseUp(int32_t, int32_t, int32_t) { return false; }
void sObj::MouseWheel(int32_t, int32_t, int32_t) {}
void sObj::KeyUp(int32_t) {}
void sObj::KeyDown(int32_t) {}
void sObj::KeyChar(char32_t) {}
void sObj::SetVisible(bool isVisible) { visible = isVisible; }

bool sObj::Activate()
{
    if (parent == nullptr)
        return false;
    parent->activeChild = this;
    return true;
}

bool sObj::YieldActive(sObj* other)
{
    // Only a sibling can receive the role; two objects without a parent pass the test, but
    // Activate then returns false.
    if (other == nullptr || other->parent != parent)
        return false;
    return other->Activate();
}

void sObj::ComputeCenter()
{
    // Midpoint of the midpoints of the top and bottom edges, each step in float.
    const float topX = quad[0].x + (quad[1].x - quad[0].x) * 0.5f;
    // For the square (0,0), (10,0), (10,10), (0,10), both edge midpoints have x 5, and the center
    // comes out as (5,5).
    const float bottomX = quad[3].x + (quad[2].x - quad[3].x) * 0.5f;
    const float topY = quad[0].y + (quad[1].y - quad[0].y) * 0.5f;
    const float bottomY = quad[3].y + (quad[2].y - quad[3].y) * 0.5f;
    center.x = topX + (bottomX - topX) * 0.5f;
    center.y = topY + (bottomY - topY) * 0.5f;
}

void sObj::SetAlpha(int32_t newAlpha) { alpha = newAlpha; }
void sObj::MouseLeaveCheck(int32_t, int32_t) {}

bool sObj::Contains(float px, float py) const
{
    // Each edge's cross product, rounded to float; all four non-negative means
    // inside (corners clockwise on the screen, edges included).
    const float x0 = quad[0].x, y0 = quad[0].y, x1 = quad[1].x, y1 = quad[1].y;
    const float x2 = quad[2].x, y2 = quad[2].y, x3 = quad[3].x, y3 = quad[3].y;
    // For the square (0,0), (10,0), (10,10), (0,10) and the point (5,5), e1 is 5*10 - 0*5 = 50 and
    // e2 is 0 - (-5)*10 = 50, both non-negative.
    const float e1 = (py - y0) * (x1 - x0) - (y1 - y0) * (px - x0);
    const float e2 = (py - y1) * (x2 - x1) - (px - x1) * (y2 - y1);
    const float e3 = (x3 - x2) * (py - y2) - (px - x2) * (y3 - y2);
    const float e4 = (x0 - x3) * (py - y3) - (px - x3) * (y0 - y3);
    return !(e1 < 0) && !(e2 < 0) && !(e3 < 0) && !(e4 < 0);
}

bool sObj::TryTakeActive()
{
    if (parent == nullptr)
        return false;
    if (parent->activeChild == this)
        return true;
    // If another child holds the role, that holder's YieldActive decides; with no holder the
    // object activates directly.
    if (parent->activeChild != nullptr)
        return parent->activeChild->YieldActive(this);
    return Activate();
}
