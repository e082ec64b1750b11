/*
 * Tests how a WidgetContainer and the widget manager order, reparent, attach, update, draw and
 * delete their children. The fixture's Order helper reads back names in stacking order, bottom
 * first. Widgets come from the fixture's Make, which takes a name, bounds, an optional parent and
 * a zOrder. With a final true, Make leaves the widget outside the manager, as the stranger widgets
 * show. The update tests run hooks inside Update to change the tree while the manager is walking
 * it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "WidgetTreeFixture.h"

namespace Kiva {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Names = std::vector<std::string>;

class WidgetContainerTest : public WidgetTreeFixture {};

TEST_F(WidgetContainerTest, AddChildKeepsZOrderAndInsertionOrder)
{
    struct Case {
        const char* what;
        std::vector<int32_t> zOrders; // added in this order as w0, w1, ...
        Names expected;
    };
    // For {1, 3, 2, 1}: w1 (3) goes on top, w2 (2) goes between, and w3 (1) lands just above its
    // equal w0, giving w0, w3, w2, w1.
    const Case cases[] = {
        {"equal zOrder: later ones on top", {0, 0, 0}, {"w0", "w1", "w2"}},
        {"lower zOrder added later goes below", {5, 5, 1}, {"w2", "w0", "w1"}},
        {"between two groups, after its equals", {1, 3, 2, 1}, {"w0", "w3", "w2", "w1"}},
        {"negative zOrder", {0, -1, 0}, {"w1", "w0", "w2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WidgetContainer container;
        // Drops the previous case's widgets before building a new set.
        owned.clear();
        for (size_t i = 0; i < c.zOrders.size(); ++i)
            container.AddChild(&Make("w" + std::to_string(i), {}, nullptr, c.zOrders[i], true));
        EXPECT_EQ(Order(container), c.expected);
        // Empties the local container before it goes out of scope; the first false means nothing
        // is deleted, as the widgets were made by Make.
        container.RemoveAllChildren(false, false);
    }
}

TEST_F(WidgetContainerTest, ReorderingKeepsZOrder)
{
    enum Op { Raise, Lower, Below, Above };
    struct Case {
        const char* what;
        Op op;
        int widget;
        int reference;
        Names expected;
    };
    // Children: a(z0) b(z0) c(z0) d(z1) e(z1).
    const Case cases[] = {
        {"raise stays under higher zOrder", Raise, 0, -1, {"b", "c", "a", "d", "e"}},
        {"raise among equals", Raise, 3, -1, {"a", "b", "c", "e", "d"}},
        {"lower to bottom", Lower, 2, -1, {"c", "a", "b", "d", "e"}},
        {"lower stays above lower zOrder", Lower, 4, -1, {"a", "b", "c", "e", "d"}},
        {"move below a sibling", Below, 2, 0, {"c", "a", "b", "d", "e"}},
        {"move above a sibling", Above, 0, 1, {"b", "a", "c", "d", "e"}},
        {"move below a higher zOrder: nearest valid place", Below, 0, 4, {"b", "c", "a", "d", "e"}},
        {"move above a lower zOrder: nearest valid place", Above, 4, 0, {"a", "b", "c", "e", "d"}},
        {"move next to itself changes nothing", Below, 1, 1, {"a", "b", "c", "d", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owned.clear();
        // a, b and c share zOrder 0 and d and e zOrder 1; no operation can move a widget out of
        // its group.
        RecordingWidget* w[] = {&Make("a", {}, nullptr, 0), &Make("b", {}, nullptr, 0), &Make("c", {}, nullptr, 0),
                                &Make("d", {}, nullptr, 1), &Make("e", {}, nullptr, 1)};
        switch (c.op) {
        case Raise: manager.RaiseToTop(w[c.widget]); break;
        case Lower: manager.LowerToBottom(w[c.widget]); break;
        // A reference in another zOrder group sends the widget to the nearest place its own group
        // allows.
        case Below: manager.MoveBelow(w[c.widget], w[c.reference]); break;
        case Above: manager.MoveAbove(w[c.widget], w[c.reference]); break;
        }
        EXPECT_EQ(Order(manager), c.expected);
    }
}

TEST_F(WidgetContainerTest, ReorderingNotifiesAndIgnoresStrangers)
{
    RecordingWidget& a = Make("a", {});
    RecordingWidget& b = Make("b", {});
    // s is made outside the manager, so the four calls below each name a widget the manager does
    // not hold.
    RecordingWidget& stranger = Make("s", {}, nullptr, 0, true);
    log.clear();
    manager.RaiseToTop(&a);
    // Only the moved widget is told of the change.
    EXPECT_THAT(TakeLog(), ElementsAre("a.OrderChanged"));
    manager.RaiseToTop(&stranger);
    manager.LowerToBottom(&stranger);
    manager.MoveBelow(&stranger, &a);
    // a is in the tree but its reference is not, so even this call is ignored.
    manager.MoveAbove(&a, &stranger);
    EXPECT_THAT(TakeLog(), ElementsAre());
    EXPECT_EQ(Order(manager), (Names{"b", "a"}));
    (void)b;
}

TEST_F(WidgetContainerTest, AddChildIgnoresDuplicatesCyclesAndMovesFromOtherParent)
{
    RecordingWidget& a = Make("a", {});
    RecordingWidget& b = Make("b", {}, &a);
    manager.AddChild(&a); // already a child
    EXPECT_EQ(Order(manager), (Names{"a"}));
    b.AddChild(&a); // a holds b: adding a to b would make a cycle
    EXPECT_TRUE(b.children.empty());
    // Adding a widget to itself is refused too, and its own children stay as they were.
    a.AddChild(&a);
    EXPECT_TRUE(a.HasChild(&b));
    EXPECT_FALSE(a.HasChild(&a));

    manager.AddChild(&b); // moves b from a to the manager
    EXPECT_FALSE(a.HasChild(&b));
    EXPECT_EQ(Order(manager), (Names{"a", "b"}));
    // Both the parent and the manager pointer follow the move.
    EXPECT_EQ(b.parent, &manager);
    EXPECT_EQ(b.manager, &manager);
}

TEST_F(WidgetContainerTest, AttachAndDetachReachTheWholeSubtree)
{
    // top starts outside the manager, so its whole subtree has no manager until it is added.
    RecordingWidget& top = Make("top", {}, nullptr, 0, true);
    RecordingWidget& mid = Make("mid", {}, &top);
    RecordingWidget& leaf = Make("leaf", {}, &mid);
    EXPECT_EQ(leaf.manager, nullptr);
    log.clear();

    manager.AddChild(&top);
    // Attachment reaches every widget of the subtree, parent before child.
    EXPECT_THAT(TakeLog(), ElementsAre("top.Attached", "mid.Attached", "leaf.Attached"));
    EXPECT_EQ(mid.manager, &manager);
    EXPECT_EQ(leaf.manager, &manager);

    manager.RemoveChild(&top);
    EXPECT_THAT(TakeLog(), ElementsAre("top.Detached", "mid.Detached", "leaf.Detached"));
    EXPECT_EQ(top.manager, nullptr);
    EXPECT_EQ(mid.manager, nullptr);
    EXPECT_EQ(leaf.manager, nullptr);
    EXPECT_EQ(top.parent, nullptr);
    EXPECT_EQ(leaf.parent, &mid); // the subtree itself stays together
    manager.RemoveChild(&top);    // not a child any more: nothing happens
    EXPECT_THAT(TakeLog(), ElementsAre());
}

TEST_F(WidgetContainerTest, RemovalDuringUpdateNeitherSkipsNorRepeats)
{
    enum Victim { Self, Next, Previous, Everyone };
    struct Case {
        const char* what;
        Victim victim;
        Names firstUpdate;
        Names order;
    };
    // In each case b removes a widget inside its own Update; c's and d's entries show whether the
    // walk went on without skipping or repeating anyone.
    const Case cases[] = {
        {"b removes itself", Self, {"a.Update", "b.Update", "b.Detached", "c.Update", "d.Update"}, {"a", "c", "d"}},
        {"b removes c", Next, {"a.Update", "b.Update", "c.Detached", "d.Update"}, {"a", "b", "d"}},
        {"b removes a", Previous, {"a.Update", "b.Update", "a.Detached", "c.Update", "d.Update"}, {"b", "c", "d"}},
        {"b removes all", Everyone,
         {"a.Update", "b.Update", "a.Detached", "b.Detached", "c.Detached", "d.Detached"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owned.clear();
        RecordingWidget& a = Make("a", {});
        RecordingWidget& b = Make("b", {});
        RecordingWidget& cw = Make("c", {});
        Make("d", {});
        // The victim is copied while the rest is captured by reference; the hook clears itself so
        // only b's first Update acts.
        b.onUpdate = [&, victim = c.victim] {
            switch (victim) {
            case Self: manager.RemoveChild(&b); break;
            case Next: manager.RemoveChild(&cw); break;
            case Previous: manager.RemoveChild(&a); break;
            // Detaches a to d in order, and none of them is updated after that.
            case Everyone: manager.RemoveAllChildren(false, false); break;
            }
            b.onUpdate = nullptr;
        };
        log.clear();
        manager.RunUpdate();
        EXPECT_THAT(TakeLog(), ElementsAreArray(c.firstUpdate));
        EXPECT_EQ(Order(manager), c.order);
    }
}

TEST_F(WidgetContainerTest, NestedUpdateFromInsideAnUpdateKeepsTheOuterWalk)
{
    // a runs a whole update of its own (as a modal loop would); during that
    // inner update b removes itself, which the outer walk must survive.
    RecordingWidget& a = Make("a", {});
    RecordingWidget& b = Make("b", {});
    Make("c", {});
    a.onUpdate = [&] {
        a.onUpdate = nullptr;
        b.onUpdate = [&] {
            b.onUpdate = nullptr;
            manager.RemoveChild(&b);
        };
        // A whole update started from inside a's Update.
        manager.RunUpdate();
    };
    log.clear();
    manager.RunUpdate();
    // Outer update: a; inner update: a, b, c; the outer walk then reaches c,
    // which the inner update already covered.
    EXPECT_THAT(TakeLog(), ElementsAre("a.Update", "a.Update", "b.Update", "b.Detached", "c.Update"));
    EXPECT_EQ(Order(manager), (Names{"a", "c"}));
    // A second run from a settled state shows only a and c left, each updated once.
    manager.RunUpdate();
    EXPECT_THAT(TakeLog(), ElementsAre("a.Update", "c.Update"));
}

TEST_F(WidgetContainerTest, WidgetMovedDuringTheWalkUpdatesOnce)
{
    RecordingWidget& a = Make("a", {});
    Make("b", {});
    Make("c", {});
    // a raises itself above b and c during its Update; the walk must still reach b and c and must
    // not reach a again.
    a.onUpdate = [&] { manager.RaiseToTop(&a); };
    log.clear();
    manager.RunUpdate();
    std::vector<std::string> updates;
    // Keeps only the Update entries, dropping the OrderChanged entry the raise logs.
    for (const std::string& entry : TakeLog())
        if (entry.ends_with(".Update"))
            updates.push_back(entry);
    EXPECT_THAT(updates, ElementsAre("a.Update", "b.Update", "c.Update"));
    EXPECT_EQ(Order(manager), (Names{"b", "c", "a"}));
}

TEST_F(WidgetContainerTest, UpdateFlagsAndAlwaysDirty)
{
    RecordingWidget& frozen = Make("frozen", {0, 0, 10, 10});
    RecordingWidget& frozenChild = Make("frozenChild", {}, &frozen);
    RecordingWidget& revived = Make("revived", {}, &frozen);
    RecordingWidget& busy = Make("busy", {20, 0, 10, 10});
    // frozen has WidgetFlagUpdate removed and frozenChild adds nothing, so both are skipped;
    // revived adds the flag back and is updated despite its parent.
    frozen.flagsRemove = WidgetFlagUpdate;
    revived.flagsAdd = WidgetFlagUpdate;
    // busy stays dirty after Update, which is why RunUpdate returns true.
    busy.flagsAdd = WidgetFlagAlwaysDirty;
    Settle();

    EXPECT_TRUE(manager.RunUpdate());
    EXPECT_THAT(TakeLog(), ElementsAre("revived.Update", "busy.Update"));
    EXPECT_TRUE(busy.dirty);
    EXPECT_FALSE(frozen.dirty);
    EXPECT_EQ(frozen.updateCount, 0);
    EXPECT_EQ(busy.updateCount, 1);
    (void)frozenChild;

    // RunUpdateFraction reaches the same two widgets as RunUpdate.
    manager.RunUpdateFraction(0.5f);
    EXPECT_THAT(TakeLog(), ElementsAre("revived.Fraction 0.50", "busy.Fraction 0.50"));
}

TEST_F(WidgetContainerTest, IdleTreeStaysClean)
{
    Make("a", {0, 0, 10, 10});
    Make("b", {20, 0, 10, 10});
    Settle();
    // With nothing dirty both calls return false; DrawDirty still brackets with Begin and End but
    // draws no widget.
    EXPECT_FALSE(manager.RunUpdate());
    EXPECT_FALSE(manager.DrawDirty());
    EXPECT_THAT(TakeLog(), ElementsAre("a.Update", "b.Update", "Begin", "End"));
}

TEST_F(WidgetContainerTest, IsDrawnBeforeWalksDepthFirst)
{
    RecordingWidget& a = Make("a", {});
    RecordingWidget& a1 = Make("a1", {}, &a);
    RecordingWidget& b = Make("b", {});
    RecordingWidget& b1 = Make("b1", {}, &b);
    RecordingWidget& stranger = Make("s", {}, nullptr, 0, true);
    struct Case {
        const Widget* first;
        const Widget* second;
        bool expected;
    };
    // A parent is drawn before its children and an earlier subtree before a later sibling. A
    // widget in the tree counts as drawn before one outside it, and no widget counts as drawn
    // before itself.
    const Case cases[] = {
        {&a, &b, true},   {&b, &a, false},  {&a1, &b, true},        {&b1, &a1, false},
        {&a, &a1, true},  {&a1, &a, false}, {&stranger, &a, false}, {&a, &stranger, true},
        {&stranger, &stranger, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.IsDrawnBefore(c.first, c.second), c.expected)
            << static_cast<const RecordingWidget*>(c.first)->name << " before "
            << static_cast<const RecordingWidget*>(c.second)->name;
}

TEST_F(WidgetContainerTest, ScreenPositionAddsParents)
{
    RecordingWidget& outer = Make("outer", {10, 20, 50, 50});
    RecordingWidget& inner = Make("inner", {3, 4, 10, 10}, &outer);
    // 13 = 10 + 3 and 24 = 20 + 4.
    EXPECT_EQ(inner.GetScreenPosition(), (Point{13, 24}));
    EXPECT_EQ(manager.GetScreenPosition(), (Point{0, 0}));
    RecordingWidget& touching = Make("touching", {60, 20, 5, 5});
    // touching starts at x 60, exactly where outer ends (10 + 50), and shared edges do not count
    // as overlap.
    EXPECT_FALSE(outer.Overlaps(&touching));
}

// Counts its own destruction in a caller-owned counter, so the test can see which widgets were
// deleted.
class CountedWidget : public Widget {
public:
    explicit CountedWidget(int& deletions) : deletions(deletions) {}
    ~CountedWidget() override { ++deletions; }
    int& deletions;
};

TEST_F(WidgetContainerTest, RemoveAllChildrenDeletesRecursivelyWhenAsked)
{
    int deletions = 0;
    auto* top = new CountedWidget(deletions);
    auto* child = new CountedWidget(deletions);
    auto* grandChild = new CountedWidget(deletions);
    top->AddChild(child);
    child->AddChild(grandChild);
    manager.AddChild(top);
    // Focus sits on the deepest widget, and deleting it must clear the manager's focus.
    manager.SetFocus(grandChild);
    // true, true: delete the children and all their descendants.
    manager.RemoveAllChildren(true, true);
    EXPECT_EQ(deletions, 3);
    EXPECT_TRUE(manager.children.empty());
    EXPECT_EQ(manager.focusWidget, nullptr);

    // Without recursion only the direct children go; theirs are left detached.
    CountedWidget keep(deletions);
    // keep lives on the stack and must not be deleted; only holder is allocated.
    auto* holder = new CountedWidget(deletions);
    holder->AddChild(&keep);
    manager.AddChild(holder);
    // true, false: delete only direct children. holder goes, raising the count to 4, and keep is
    // detached with its parent and manager cleared.
    manager.RemoveAllChildren(true, false);
    EXPECT_EQ(deletions, 4);
    EXPECT_EQ(keep.parent, nullptr);
    EXPECT_EQ(keep.manager, nullptr);
}

} // namespace
} // namespace Kiva
