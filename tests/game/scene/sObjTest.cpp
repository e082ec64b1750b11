/*
 * Tests the scene object base: Contains for point-in-quad hits, ComputeCenter, and the
 * active-child role each parent gives to one child at a time. Activate, YieldActive and
 * TryTakeActive move that role among objects that share a parent. A pressed edit box holds the
 * role against its siblings. Attach repeats the container's start-up order of index, listener and
 * activation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/scene/SceneObjectList.h"
#include "game/scene/sObjEditBox.h"
#include "game/scene/sListener.h"

namespace {

// One point, and whether Contains should report it inside.
struct HitCase {
    float px, py;
    bool inside;
};

// The square (10, 20) - (30, 40).
void MakeSquare(sObj& object)
{
    object.quad[0] = {10, 20};
    object.quad[1] = {30, 20};
    object.quad[2] = {30, 40};
    object.quad[3] = {10, 40};
}

// Points on edges and corners count as inside, so the test is inclusive. A hundredth past any edge
// is outside.
TEST(sObjTest, HitTestTakesEdgesAndCornersAsInside)
{
    sObj square;
    MakeSquare(square);
    const HitCase cases[] = {
        {10, 20, true},   {30, 20, true},   {30, 40, true},  {10, 40, true},  // corners
        {20, 20, true},   {30, 30, true},   {20, 40, true},  {10, 30, true},  // edges
        {20, 30, true},   {9.99f, 30, false}, {30.01f, 30, false},
        {20, 19.99f, false}, {20, 40.01f, false}, {0, 0, false},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(square.Contains(c.px, c.py), c.inside) << c.px << ", " << c.py;
}

// The diamond's edges run diagonally: (39, 20) is just inside the right corner at 40, and (41, 20)
// is just past it.
TEST(sObjTest, HitTestOnARotatedQuad)
{
    sObj diamond; // corners clockwise on the screen: top, right, bottom, left
    diamond.quad[0] = {20, 0};
    diamond.quad[1] = {40, 20};
    diamond.quad[2] = {20, 40};
    diamond.quad[3] = {0, 20};
    const HitCase cases[] = {{20, 20, true}, {10, 10, true}, {30, 30, true}, {2, 2, false}, {38, 38, false},
                             {20, 0, true},  {39, 20, true}, {41, 20, false}};
    for (const HitCase& c : cases)
        EXPECT_EQ(diamond.Contains(c.px, c.py), c.inside) << c.px << ", " << c.py;
}

// Because a zero product counts as inside, a collapsed quad contains points far away from it.
TEST(sObjTest, DegenerateQuadContainsEveryPoint)
{
    sObj point; // all corners at the origin: every product is 0
    for (const HitCase& c : {HitCase{0, 0, true}, HitCase{-500, 7, true}, HitCase{1e6f, -1e6f, true}})
        EXPECT_TRUE(point.Contains(c.px, c.py));
    sObj collapsed;
    for (auto& corner : collapsed.quad)
        corner = {15, 25};
    EXPECT_TRUE(collapsed.Contains(300, -40));
}

// For the trapezoid, the top midpoint (5, 0) and the bottom midpoint (15, 10) average to (10, 5).
TEST(sObjTest, CenterIsTheMidpointOfTheTopAndBottomMidpoints)
{
    sObj square;
    MakeSquare(square);
    square.ComputeCenter();
    EXPECT_FLOAT_EQ(square.center.x, 20);
    EXPECT_FLOAT_EQ(square.center.y, 30);

    sObj trapezoid; // top edge 0..10 at y 0, bottom edge 0..30 at y 10
    trapezoid.quad[0] = {0, 0};
    trapezoid.quad[1] = {10, 0};
    trapezoid.quad[2] = {30, 10};
    trapezoid.quad[3] = {0, 10};
    trapezoid.ComputeCenter();
    EXPECT_FLOAT_EQ(trapezoid.center.x, 10); // midpoint of 5 and 15
    EXPECT_FLOAT_EQ(trapezoid.center.y, 5);
}

// Activate writes the object into its parent's activeChild and fails without a parent. YieldActive
// hands the role only to an object with the same parent; a stranger or null is refused, and
// nothing changes.
TEST(sObjTest, ActivateNeedsAParentAndYieldGoesOnlyToSiblings)
{
    sObj root, a, b, stranger, otherParent;
    EXPECT_FALSE(root.Activate());
    EXPECT_EQ(root.activeChild, nullptr);

    a.parent = &root;
    b.parent = &root;
    stranger.parent = &otherParent;
    EXPECT_TRUE(a.Activate());
    EXPECT_EQ(root.activeChild, &a);

    EXPECT_FALSE(a.YieldActive(&stranger));
    EXPECT_EQ(root.activeChild, &a);
    EXPECT_EQ(otherParent.activeChild, nullptr);
    EXPECT_FALSE(a.YieldActive(nullptr));

    EXPECT_TRUE(a.YieldActive(&b));
    EXPECT_EQ(root.activeChild, &b);
}

// TryTakeActive succeeds when the role is free or already held. Otherwise it succeeds only if the
// holder gives the role up, which a pressed edit box does not.
TEST(sObjTest, TryTakeActiveFollowsTheProtocol)
{
    sObj root, free, orphan;
    sObjEditBox holder;
    free.parent = &root;
    holder.parent = &root;
    EXPECT_FALSE(orphan.TryTakeActive()); // no parent: never active

    EXPECT_TRUE(holder.TryTakeActive()); // role free: activates itself
    EXPECT_EQ(root.activeChild, &holder);
    EXPECT_TRUE(holder.TryTakeActive()); // already holding it

    holder.pressed = true; // a held press refuses to yield
    EXPECT_FALSE(free.TryTakeActive());
    EXPECT_EQ(root.activeChild, &holder);

    holder.pressed = false;
    EXPECT_TRUE(free.TryTakeActive());
    EXPECT_EQ(root.activeChild, &free);
}

// The container's attach step: SetIndex, SetListener, Activate in list order.
void Attach(SceneObjectList& list, sListener* listener)
{
    // Objects activate in list order, so for every parent the child listed last ends up active.
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->SetIndex(int32_t(i));
        list[i]->SetListener(listener);
        list[i]->Activate();
    }
}

// In pre-order, the root's children are list[1] and list[4], and the group's are list[2] and
// list[3]. The root has no parent, so its Activate fails.
TEST(sObjTest, AttachLeavesTheLastChildActiveAndIndexesThePositions)
{
    // root -> group (-> leaf1, leaf2), single; depth-first pre-order
    SceneObjectList list;
    for (int i = 0; i < 5; ++i)
        list.push_back(std::make_unique<sObj>());
    sObj& root = *list[0];
    sObj& group = *list[1];
    list[1]->parent = &root;
    list[2]->parent = &group;
    list[3]->parent = &group;
    list[4]->parent = &root;
    sListener listener;
    Attach(list, &listener);

    EXPECT_EQ(root.activeChild, list[4].get()); // last direct child of the root
    EXPECT_EQ(group.activeChild, list[3].get());
    EXPECT_EQ(root.parent, nullptr);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->GetIndex(), int32_t(i));
        EXPECT_EQ(list[i]->listener, &listener);
    }
}

} // namespace
