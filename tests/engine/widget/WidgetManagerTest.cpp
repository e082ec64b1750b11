/*
 * Tests the widget manager through a fixture whose recording widgets write each call they receive
 * into a shared log, checking which widgets are redrawn and in what order, screen pixels, hover
 * and press dispatch with capture, hit-testing, keyboard focus and Tab moves, modal stacking, and
 * window-to-logical mapping. A test builds a tree with Make or Colored, clears the log, drives the
 * manager, then compares the taken log lines and pixels with expected values. Table-driven tests
 * clear `owned` at the start of each case, destroying the previous tree, and SCOPED_TRACE names
 * the failing case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "WidgetTreeFixture.h"

namespace Kiva {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Lines = std::vector<std::string>;

// Packed ARGB with full alpha; Pixel reports the same packed form, and 0 means a pixel no widget
// wrote.
constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Green = 0xFF00FF00;
constexpr uint32_t Blue = 0xFF0000FF;

// Adds a colored widget builder and a one-pass draw helper to the widget tree fixture.
class WidgetManagerTest : public WidgetTreeFixture {
protected:
    // Builds the widget with Make and sets its fill from the packed color, returning the reference
    // so a test can change flags or position before the first draw.
    RecordingWidget& Colored(const std::string& name, Rect bounds, uint32_t argb, WidgetContainer* parent = nullptr)
    {
        RecordingWidget& w = Make(name, bounds, parent);
        w.fill = Color::FromPacked(argb);
        return w;
    }

    // Clears the log first so the returned lines hold only this pass, bracketed by the host's
    // "Begin" and "End".
    Lines Draw()
    {
        log.clear();
        manager.DrawDirty();
        return TakeLog();
    }
};

// ---- drawing ----

TEST_F(WidgetManagerTest, DrawsOnlyDirtyTopLevelWidgetsInListOrder)
{
    // c overlaps the right part of a and the left part of b; d touches nothing.
    RecordingWidget& a = Colored("a", {0, 0, 20, 20}, Red);
    RecordingWidget& b = Colored("b", {30, 0, 20, 20}, Green);
    Colored("c", {10, 10, 30, 30}, Blue); // over parts of a and b
    RecordingWidget& d = Colored("d", {60, 60, 10, 10}, Green);
    // Creating widgets may log lines of its own, so the log is cleared before the first pass is
    // checked.
    log.clear();
    // On the first pass every widget is dirty, so all four are drawn in list order and the call
    // reports that something was drawn.
    EXPECT_TRUE(manager.DrawDirty());
    EXPECT_THAT(TakeLog(), ElementsAre("Begin", "a.Draw", "b.Draw", "c.Draw", "d.Draw", "End"));
    EXPECT_EQ(Pixel(5, 5), Red);
    EXPECT_EQ(Pixel(35, 5), Green);
    EXPECT_EQ(Pixel(15, 15), Blue); // c is on top of a
    EXPECT_EQ(Pixel(22, 5), 0u);    // a's oversized fill is clipped to its bounds

    // With nothing dirty the call returns false, yet the host still logs its Begin/End bracket.
    EXPECT_FALSE(manager.DrawDirty());
    EXPECT_THAT(TakeLog(), ElementsAre("Begin", "End"));

    struct Case {
        RecordingWidget* changed;
        Lines drawn;
    };
    // Invalidating a or b also redraws c because c overlaps both and must stay on top; d overlaps
    // nothing, so it is drawn alone.
    const Case cases[] = {
        {&b, {"Begin", "b.Draw", "c.Draw", "End"}}, // c lies over b: drawn again
        {&a, {"Begin", "a.Draw", "c.Draw", "End"}},
        {&d, {"Begin", "d.Draw", "End"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed->name);
        c.changed->Invalidate();
        EXPECT_EQ(Draw(), c.drawn);
    }
    // After all three partial redraws c still wins at 15,15, which a and c share.
    EXPECT_EQ(Pixel(15, 15), Blue);
}

TEST_F(WidgetManagerTest, HidingAWidgetRedrawsWhatLayUnderIt)
{
    // bg covers everything; a (10..30) fully contains top (15..25), so a is the first opaque
    // widget below top's area.
    Colored("bg", {0, 0, 100, 100}, Green);
    Colored("a", {10, 10, 20, 20}, Red);
    RecordingWidget& top = Colored("top", {15, 15, 10, 10}, Blue);
    Settle();
    EXPECT_EQ(Pixel(20, 20), Blue);

    // Hiding top only needs a repainted: a covers all of top's old area, so the search for what
    // lay under it stops at a and bg is not drawn.
    top.SetVisible(false);
    EXPECT_EQ(Draw(), (Lines{"Begin", "a.Draw", "End"})); // a covers top's area: bg stays
    EXPECT_EQ(Pixel(20, 20), Red);

    // Showing it again redraws only top, since nothing lies above it.
    top.SetVisible(true);
    EXPECT_EQ(Draw(), (Lines{"Begin", "top.Draw", "End"}));
    EXPECT_EQ(Pixel(20, 20), Blue);

    // Removal from the list is handled like hiding: what lay below is redrawn.
    manager.RemoveChild(&top);
    EXPECT_EQ(Draw(), (Lines{"Begin", "a.Draw", "End"}));
    EXPECT_EQ(Pixel(20, 20), Red);
}

TEST_F(WidgetManagerTest, RedrawGoesDownOnlyToTheFirstCoveringOpaqueWidget)
{
    struct Case {
        const char* what;
        std::function<void(RecordingWidget& cover, RecordingWidget& c)> setup;
        Lines drawn;
    };
    // Each case starts from bg, then cover at x 10..60 and y 0..50, which fully contains c at
    // 20..30; the setup changes one thing and the expected lines show whether the redraw reaches
    // bg.
    const Case cases[] = {
        {"opaque cover stops it", [](RecordingWidget&, RecordingWidget&) {},
         {"Begin", "cover.Draw", "c.Draw", "End"}},
        {"cover with transparencies", [](RecordingWidget& cover, RecordingWidget&) { cover.hasTransparencies = true; },
         {"Begin", "bg.Draw", "cover.Draw", "c.Draw", "End"}},
        {"see-through cover", [](RecordingWidget& cover, RecordingWidget&) { cover.hasAlpha = true; },
         {"Begin", "bg.Draw", "cover.Draw", "c.Draw", "End"}},
        {"cover does not contain c", [](RecordingWidget&, RecordingWidget& c) { c.x = 55; },
         {"Begin", "bg.Draw", "cover.Draw", "c.Draw", "End"}},
        {"c reaches off screen: clipped area counts", [](RecordingWidget&, RecordingWidget& c) {
             // c now spans x 50..60 and y -5..5; its on-screen part (y 0..5) still lies inside
             // cover, so cover stops the redraw.
             c.x = 50;
             c.y = -5;
         },
         {"Begin", "cover.Draw", "c.Draw", "End"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing `owned` destroys the previous case's widgets so each case starts from a fresh
        // list.
        owned.clear();
        Colored("bg", {0, 0, 100, 100}, Green);
        RecordingWidget& cover = Colored("cover", {10, 0, 50, 50}, Red);
        RecordingWidget& top = Colored("c", {20, 20, 10, 10}, Blue);
        c.setup(cover, top);
        Settle();
        // Unlike Invalidate, this also asks for what lies below c to be redrawn, which is what
        // walks down toward bg.
        top.InvalidateWithBackground();
        EXPECT_EQ(Draw(), c.drawn);
    }
}

TEST_F(WidgetManagerTest, SeeThroughWidgetRedrawsItsBackground)
{
    // bg covers 0..40; glass lies on bg while solid at 50..60 lies on nothing.
    Colored("bg", {0, 0, 40, 40}, Green);
    RecordingWidget& glass = Colored("glass", {10, 10, 10, 10}, Red);
    RecordingWidget& solid = Colored("solid", {50, 50, 10, 10}, Red);
    // A widget with alpha cannot hide what is under it, so invalidating it also redraws bg first.
    glass.hasAlpha = true;
    Settle();
    glass.Invalidate();
    EXPECT_EQ(Draw(), (Lines{"Begin", "bg.Draw", "glass.Draw", "End"}));
    solid.Invalidate();
    // solid has nothing under it, so only solid is drawn.
    EXPECT_EQ(Draw(), (Lines{"Begin", "solid.Draw", "End"}));
}

TEST_F(WidgetManagerTest, MovedWidgetIsDrawnUnderWhatLiesOverItsNewPlace)
{
    RecordingWidget& a = Colored("a", {0, 0, 10, 10}, Red);
    Colored("top", {50, 50, 20, 20}, Blue);
    Settle();
    // The new place 55..65 lies inside top (50..70), so top is drawn again after a to stay above
    // it.
    a.MoveTo(55, 55);
    EXPECT_EQ(Draw(), (Lines{"Begin", "a.Draw", "top.Draw", "End"}));
    EXPECT_EQ(Pixel(58, 58), Blue);
    EXPECT_EQ(Pixel(5, 5), Red); // nothing lay under a's old place to repaint it
}

TEST_F(WidgetManagerTest, NestedWidgetHiddenAndShownAgainIsDrawn)
{
    Colored("panel", {0, 0, 50, 50}, Green);
    // owned.front() is the panel just made, so child is nested inside it.
    RecordingWidget& child = Colored("child", {10, 10, 10, 10}, Red, owned.front().get());
    Settle();
    // Hiding a nested child repaints its parent, which fills the child's old area with Green.
    child.SetVisible(false);
    EXPECT_EQ(Draw(), (Lines{"Begin", "panel.Draw", "End"}));
    EXPECT_EQ(Pixel(15, 15), Green);
    child.SetVisible(true);
    // Showing it again redraws the parent and then the child over it.
    EXPECT_EQ(Draw(), (Lines{"Begin", "panel.Draw", "child.Draw", "End"}));
    EXPECT_EQ(Pixel(15, 15), Red);
}

TEST_F(WidgetManagerTest, ChildrenAreTranslatedAndClipped)
{
    struct Case {
        bool childClips;
        uint32_t at22;
    };
    // The child sits at parent-relative 15,15, so on screen it spans 25..45 while the parent spans
    // 10..30; 22,22 is inside the parent but outside the child's bounds.
    for (const Case& c : {Case{true, Red}, Case{false, Green}}) {
        SCOPED_TRACE(c.childClips);
        owned.clear();
        // Recreating the screen wipes the previous case's pixels.
        screen.Create(100, 100);
        RecordingWidget& parent = Colored("parent", {10, 10, 20, 20}, Red);
        RecordingWidget& child = Colored("child", {15, 15, 20, 20}, Green, &parent);
        // When the child clips, its oversized fill stays within 25..45 and the parent's Red shows
        // at 22,22; when it does not, the fill leaks there as Green.
        child.clips = c.childClips;
        manager.DrawDirty();
        EXPECT_EQ(Pixel(27, 27), Green);
        EXPECT_EQ(Pixel(22, 22), c.at22); // inside the child's oversized fill
        EXPECT_EQ(Pixel(32, 32), 0u);     // the parent clips the child
    }
}

TEST_F(WidgetManagerTest, ScreenRectShiftsTheDrawing)
{
    // The screen rect starts at 10,5 with size 80x90; width becomes 80 + 2*10 = 100 and height 90
    // + 2*5 = 100.
    manager.SetScreenRects({0, 0, 100, 100}, {10, 5, 80, 90});
    EXPECT_EQ(manager.width, 100);
    EXPECT_EQ(manager.height, 100);
    Colored("a", {20, 20, 5, 5}, Red);
    manager.DrawDirty();
    // Drawing is shifted by the screen rect's origin: logical 20,20 lands on pixel 10,15, and
    // pixel 20,20 stays untouched.
    EXPECT_EQ(Pixel(10, 15), Red);
    EXPECT_EQ(Pixel(20, 20), 0u);
}

TEST_F(WidgetManagerTest, DrawingIsBracketedByTheHostWhichChoosesThe3DPath)
{
    RecordingWidget& a = Colored("a", {0, 0, 10, 10}, Red);
    // The host decides the path: with use3D set, widgets receive Draw3D instead of Draw.
    host.use3D = true;
    EXPECT_EQ(Draw(), (Lines{"Begin", "a.Draw3D", "End"}));
    // The graphics pointer lives only for the pass and is reset once the host ends it.
    EXPECT_EQ(manager.currentGraphics, nullptr);

    // Without a screen image there is no target, so the pass returns false without calling the
    // host at all.
    manager.screenImage = nullptr;
    a.Invalidate();
    EXPECT_FALSE(manager.DrawDirty());
    EXPECT_THAT(TakeLog(), ElementsAre());
    EXPECT_TRUE(a.dirty); // kept for when a target exists again
}

TEST_F(WidgetManagerTest, InvalidateAllRedrawsEverything)
{
    // child is nested inside panel; other is a separate top-level widget.
    RecordingWidget& panel = Colored("panel", {0, 0, 50, 50}, Green);
    Colored("child", {10, 10, 10, 10}, Red, &panel);
    Colored("other", {60, 60, 10, 10}, Red);
    Settle();
    // InvalidateAll marks each widget, nested ones included, so all are drawn in tree order.
    manager.InvalidateAll();
    EXPECT_EQ(Draw(), (Lines{"Begin", "panel.Draw", "child.Draw", "other.Draw", "End"}));
}

TEST_F(WidgetManagerTest, OverlaysAreDrawnByPriority)
{
    RecordingWidget& a = Colored("a", {0, 0, 10, 10}, Red);
    RecordingWidget& panel = Colored("panel", {20, 0, 40, 40}, Red);
    RecordingWidget& b = Colored("b", {5, 6, 10, 10}, Green, &panel);
    RecordingWidget& c = Colored("c", {70, 0, 10, 10}, Blue);
    // Before a widget of priority 4 is drawn, pending overlays with a lower priority are run in
    // ascending order.
    c.priority = 4; // pending overlays below 4 go before c is drawn
    // a's Draw defers two overlays for a, with priorities 5 and 1.
    a.onDraw = [&] {
        manager.DeferOverlay(&a, 5);
        manager.DeferOverlay(&a, 1);
    };
    // b's Draw defers overlays 3 and 1; b is at panel 20,0 plus 5,6, so its overlays report 25,6.
    b.onDraw = [&] {
        manager.DeferOverlay(&b, 3);
        manager.DeferOverlay(&b, 1);
    };
    // Before c: both priority-1 overlays in the order they were deferred, then priority 3;
    // priority 5 is above c's 4, so it waits until the end of the pass.
    EXPECT_EQ(Draw(), (Lines{"Begin", "a.Draw", "panel.Draw", "b.Draw", "a.Overlay 1 at 0,0", "b.Overlay 1 at 25,6",
                             "b.Overlay 3 at 25,6", "c.Draw", "a.Overlay 5 at 0,0", "End"}));
    // After the pass no overlay is pending and the lowest pending priority is back at INT32_MAX.
    EXPECT_TRUE(manager.overlays.empty());
    EXPECT_EQ(manager.lowestOverlayPriority, INT32_MAX);
}

// ---- mouse ----

TEST_F(WidgetManagerTest, HoverEnterAndLeaveSequences)
{
    Make("a", {0, 0, 10, 10});
    // Hovering b turns the hand cursor on ("Cursor 1"); leaving b for empty space turns it off.
    RecordingWidget& b = Make("b", {20, 0, 10, 10});
    b.showsHandCursor = true;
    log.clear();
    struct Step {
        int32_t x, y;
        Lines expected;
    };
    // Move coordinates are local to the widget: 25,5 is b's 5,5. Moving to the same point again
    // logs nothing.
    const Step steps[] = {
        {5, 5, {"a.Enter", "a.Move 5,5"}},
        {6, 5, {"a.Move 6,5"}},
        {6, 5, {}},
        {25, 5, {"a.Leave", "b.Enter", "Cursor 1", "b.Move 5,5"}},
        {50, 50, {"b.Leave", "Cursor 0"}},
        {3, 4, {"a.Enter", "a.Move 3,4"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(RecordingWidget::Pos(s.x, s.y));
        manager.OnMouseMove(s.x, s.y);
        EXPECT_EQ(TakeLog(), s.expected);
    }
    EXPECT_TRUE(manager.mouseInside);
    // Leaving the window sends Leave to the hovered widget and clears both the inside flag and the
    // hovered widget.
    manager.OnMouseExit();
    EXPECT_THAT(TakeLog(), ElementsAre("a.Leave"));
    EXPECT_FALSE(manager.mouseInside);
    EXPECT_EQ(manager.overWidget, nullptr);
}

TEST_F(WidgetManagerTest, PressAndReleaseGoToTheWidgetUnderThePointer)
{
    RecordingWidget& panel = Make("panel", {10, 10, 50, 50});
    // button lies at panel 10,10 plus 5,5, so on screen it spans 15..25, and 17,18 is its local
    // 2,3.
    RecordingWidget& button = Make("button", {5, 5, 10, 10}, &panel);
    log.clear();
    // A press first brings the hover up to date (Enter, Move), then sends Down with button index
    // b0 and click count c1, and captures the widget.
    manager.OnMouseDown(17, 18, 1);
    EXPECT_THAT(TakeLog(), ElementsAre("button.Enter", "button.Move 2,3", "button.Down 2,3 b0 c1"));
    EXPECT_TRUE(button.isDown);
    EXPECT_EQ(manager.capturedWidget, &button);
    manager.OnMouseUp(17, 18, 1);
    // The release is sent twice, as UpAt with the position and as Up with button and count, and
    // the capture ends.
    EXPECT_THAT(TakeLog(), ElementsAre("button.UpAt 2,3", "button.Up 2,3 b0 c1"));
    EXPECT_FALSE(button.isDown);
    EXPECT_EQ(manager.capturedWidget, nullptr);

    // 40,40 is outside button but inside panel (10..60), giving panel's local 30,30.
    manager.OnMouseDown(40, 40, 1);
    EXPECT_THAT(TakeLog(), ElementsAre("button.Leave", "panel.Enter", "panel.Move 30,30", "panel.Down 30,30 b0 c1"));
    manager.OnMouseUp(40, 40, 1);
    log.clear();
    // A press over empty space captures nothing, but the held-button bit is still recorded until
    // the release clears it.
    manager.OnMouseDown(90, 90, 1); // nothing there
    EXPECT_THAT(TakeLog(), ElementsAre("panel.Leave"));
    EXPECT_EQ(manager.capturedWidget, nullptr);
    EXPECT_EQ(manager.heldButtons, 1);
    manager.OnMouseUp(90, 90, 1);
    EXPECT_EQ(manager.heldButtons, 0);
}

TEST_F(WidgetManagerTest, DragKeepsTheCaptureUntilRelease)
{
    RecordingWidget& a = Make("a", {0, 0, 10, 10});
    Make("b", {20, 0, 10, 10});
    log.clear();
    struct Step {
        enum { Move, Down, Up } kind;
        int32_t x, y;
        Lines expected;
    };
    // While a holds the capture, moves go to a as Drag in a's coordinates, and crossing a's edge
    // only toggles Leave/Enter without Move.
    const Step steps[] = {
        {Step::Move, 5, 5, {"a.Enter", "a.Move 5,5"}},
        {Step::Down, 5, 5, {"a.Down 5,5 b0 c1"}},
        {Step::Move, 25, 5, {"a.Drag 25,5", "a.Leave"}},
        {Step::Move, 6, 5, {"a.Drag 6,5", "a.Enter"}},
        {Step::Move, 25, 5, {"a.Drag 25,5", "a.Leave"}},
        {Step::Up, 25, 5, {"a.UpAt 25,5", "a.Up 25,5 b0 c1", "b.Enter", "b.Move 5,5"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(RecordingWidget::Pos(s.x, s.y));
        switch (s.kind) {
        case Step::Move: manager.OnMouseMove(s.x, s.y); break;
        case Step::Down: manager.OnMouseDown(s.x, s.y, 1); break;
        case Step::Up: manager.OnMouseUp(s.x, s.y, 1); break;
        }
        EXPECT_EQ(TakeLog(), s.expected);
    }
    EXPECT_EQ(manager.capturedWidget, nullptr);
    EXPECT_FALSE(a.isDown);
}

TEST_F(WidgetManagerTest, RightPressWhileLeftIsHeldReachesTheSameWidget)
{
    RecordingWidget& a = Make("a", {0, 0, 10, 10});
    // b lies at panel 20,0 plus 10,10, so on screen it spans x 30..40 and y 10..20.
    RecordingWidget& panel = Make("panel", {20, 0, 40, 40});
    Make("b", {10, 10, 10, 10}, &panel);
    log.clear();
    manager.OnMouseDown(5, 5, 1);
    manager.OnMouseMove(35, 15);
    log.clear();
    // Click count -1 is the right button; with the left still held and a captured, the press goes
    // to a in a's coordinates even though hover moved to b.
    manager.OnMouseDown(35, 15, -1);
    // The pointer is over b now, but the press belongs to a, in a's coordinates.
    EXPECT_THAT(TakeLog(), ElementsAre("b.Enter", "b.Move 5,5", "a.Down 35,15 b1 c1"));
    // Left is bit 1 and right bit 2, so both held gives 3.
    EXPECT_EQ(manager.heldButtons, 3);
    EXPECT_EQ(manager.pressedButtons, 3);

    // Releasing the left while the right is still held keeps a captured.
    manager.OnMouseUp(35, 15, 1);
    EXPECT_THAT(TakeLog(), ElementsAre("a.UpAt 35,15", "a.Up 35,15 b0 c1"));
    EXPECT_EQ(manager.capturedWidget, &a);
    manager.OnMouseMove(36, 15);
    // Once a captures, the hover on b is dropped and the move goes to a as a Drag.
    EXPECT_THAT(TakeLog(), ElementsAre("b.Leave", "a.Drag 36,15"));
    manager.OnMouseUp(36, 15, -1);
    // The last button released ends the capture; hover returns to b at local 36-30, 15-10 = 6,5.
    EXPECT_THAT(TakeLog(), ElementsAre("a.UpAt 36,15", "a.Up 36,15 b1 c1", "b.Enter", "b.Move 6,5"));
    EXPECT_EQ(manager.capturedWidget, nullptr);
    EXPECT_EQ(manager.heldButtons, 0);
    EXPECT_EQ(manager.pressedButtons, 0);
}

TEST_F(WidgetManagerTest, ClickCountsSelectButtonsAndDoubleClicks)
{
    struct Case {
        int32_t clickCount;
        int32_t bit;
        int32_t lastButton;
        const char* down;
        const char* up;
    };
    // The sign and size of the click count pick the button: positive is left (bit 1, b0), negative
    // is right (bit 2, b1), 3 is middle (bit 4, b2); a size of 2 gives click count c2.
    const Case cases[] = {
        {1, 1, 1, "a.Down 1,2 b0 c1", "a.Up 1,2 b0 c1"},    {2, 1, 1, "a.Down 1,2 b0 c2", "a.Up 1,2 b0 c2"},
        {-1, 2, -1, "a.Down 1,2 b1 c1", "a.Up 1,2 b1 c1"},  {-2, 2, -1, "a.Down 1,2 b1 c2", "a.Up 1,2 b1 c2"},
        {3, 4, 2, "a.Down 1,2 b2 c1", "a.Up 1,2 b2 c1"},
    };
    Make("a", {0, 0, 10, 10});
    // Moving first lets the Enter and Move happen before the loop, so each case logs only Down,
    // UpAt and Up.
    manager.OnMouseMove(1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clickCount);
        log.clear();
        manager.OnMouseDown(1, 2, c.clickCount);
        EXPECT_EQ(manager.heldButtons, c.bit);
        EXPECT_EQ(manager.pressedButtons, c.bit);
        EXPECT_EQ(manager.lastButton, c.lastButton);
        manager.OnMouseUp(1, 2, c.clickCount);
        EXPECT_THAT(TakeLog(), ElementsAre(c.down, "a.UpAt 1,2", c.up));
        EXPECT_EQ(manager.heldButtons, 0);
    }
}

TEST_F(WidgetManagerTest, HitTestRules)
{
    struct Case {
        const char* what;
        std::function<void(RecordingWidget& w, RecordingWidget& child)> setup;
        int32_t x, y;
        const char* expected; // null: nothing
        Point local;
    };
    // below spans 0..100, w spans 10..30, and child spans 15..20 on screen; local gives the hit
    // widget's own coordinates.
    const Case cases[] = {
        {"widget", [](RecordingWidget&, RecordingWidget&) {}, 12, 12, "w", {2, 2}},
        {"its child on top", [](RecordingWidget&, RecordingWidget&) {}, 16, 17, "child", {1, 2}},
        {"not mouse-visible: what lies below",
         [](RecordingWidget& w, RecordingWidget&) { w.mouseVisible = false; }, 12, 12, "below", {12, 12}},
        {"not mouse-visible: its children still hit",
         [](RecordingWidget& w, RecordingWidget&) { w.mouseVisible = false; }, 16, 16, "child", {1, 1}},
        {"mouse insets shrink the area",
         [](RecordingWidget& w, RecordingWidget&) { w.mouseInsets = {5, 5, 2, 2}; }, 12, 12, "below", {12, 12}},
        {"inside the insets", [](RecordingWidget& w, RecordingWidget&) { w.mouseInsets = {5, 5, 2, 2}; }, 27, 27,
         "w", {17, 17}},
        {"beyond the right inset", [](RecordingWidget& w, RecordingWidget&) { w.mouseInsets = {5, 5, 2, 2}; }, 28,
         27, "below", {28, 27}},
        {"transparent pixel is click-through",
         [](RecordingWidget& w, RecordingWidget&) { w.transparentPixels = true; }, 12, 12, "below", {12, 12}},
        {"hidden subtree", [](RecordingWidget& w, RecordingWidget&) { w.visible = false; }, 16, 16, "below",
         {16, 16}},
        {"mouse flag removed for the subtree",
         [](RecordingWidget& w, RecordingWidget&) { w.flagsRemove = WidgetFlagMouse; }, 16, 16, "below", {16, 16}},
        {"disabled widget blocks what lies below",
         [](RecordingWidget& w, RecordingWidget&) { w.disabled = true; }, 12, 12, nullptr, {}},
        {"disabled child blocks its parent", [](RecordingWidget&, RecordingWidget& child) { child.disabled = true; },
         16, 16, nullptr, {}},
        {"outside everything", [](RecordingWidget&, RecordingWidget&) {}, 150, 150, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owned.clear();
        Make("below", {0, 0, 100, 100});
        RecordingWidget& w = Make("w", {10, 10, 20, 20});
        RecordingWidget& child = Make("child", {5, 5, 5, 5}, &w);
        c.setup(w, child);
        // Sentinel values; the outputs are only compared when something is hit.
        int32_t localX = -99;
        int32_t localY = -99;
        Widget* hit = manager.GetWidgetAt(c.x, c.y, &localX, &localY);
        if (c.expected == nullptr) {
            EXPECT_EQ(hit, nullptr);
            continue;
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(static_cast<RecordingWidget*>(hit)->name, c.expected);
        EXPECT_EQ((Point{localX, localY}), c.local);
    }
}

TEST_F(WidgetManagerTest, DisabledWidgetIsNotHitUntilEnabledAgain)
{
    RecordingWidget& below = Make("below", {0, 0, 50, 50});
    RecordingWidget& top = Make("top", {10, 10, 20, 20});
    // A disabled widget blocks the point for every widget, so the move, press and release below
    // log nothing, not even for below.
    top.SetDisabled(true);
    log.clear();
    manager.OnMouseMove(15, 15);
    manager.OnMouseDown(15, 15, 1);
    manager.OnMouseUp(15, 15, 1);
    EXPECT_THAT(TakeLog(), ElementsAre());

    // Enabling checks the mouse again at once, so top gets Enter and its local Move 5,5 without
    // any mouse event.
    top.SetDisabled(false);
    EXPECT_THAT(TakeLog(), ElementsAre("top.Enter", "top.Move 5,5"));
    // Disabling again sends Leave and clears the hovered widget.
    top.SetDisabled(true);
    EXPECT_THAT(TakeLog(), ElementsAre("top.Leave"));
    EXPECT_EQ(manager.overWidget, nullptr);
    (void)below;
}

TEST_F(WidgetManagerTest, LayoutChangesReEvaluateTheMouse)
{
    RecordingWidget& a = Make("a", {50, 50, 10, 10});
    manager.OnMouseMove(5, 5);
    log.clear();
    // Moving a under the last mouse position 5,5 re-runs the hover without a mouse event.
    a.MoveTo(0, 0);
    EXPECT_THAT(TakeLog(), ElementsAre("a.Enter", "a.Move 5,5"));
    a.SetVisible(false);
    EXPECT_THAT(TakeLog(), ElementsAre("a.Leave"));
    a.SetVisible(true);
    EXPECT_THAT(TakeLog(), ElementsAre("a.Enter", "a.Move 5,5"));
    // A newly added widget is attached first, then hover moves from a to the cover now on top.
    RecordingWidget& cover = Make("cover", {0, 0, 20, 20});
    EXPECT_THAT(TakeLog(), ElementsAre("cover.Attached", "a.Leave", "cover.Enter", "cover.Move 5,5"));

    // While a button is held only losing the captured widget matters.
    manager.OnMouseDown(5, 5, 1);
    log.clear();
    // With a button held, moving the captured widget away only sends Leave; the capture stays.
    cover.MoveTo(50, 50);
    EXPECT_THAT(TakeLog(), ElementsAre("cover.Leave"));
    EXPECT_EQ(manager.capturedWidget, &cover);
}

TEST_F(WidgetManagerTest, ReleaseHeldButtonsSendsTheReleases)
{
    RecordingWidget& a = Make("a", {10, 10, 10, 10});
    // Three presses: left (1), middle (3) and right (-1), all captured by a at local 2,3.
    manager.OnMouseDown(12, 13, 1);
    manager.OnMouseDown(12, 13, 3);
    manager.OnMouseDown(12, 13, -1);
    log.clear();
    // Releases go out in bit order, left b0, right b1, middle b2, whatever the order of the
    // presses.
    manager.ReleaseHeldButtons();
    EXPECT_THAT(TakeLog(), ElementsAre("a.UpAt 2,3", "a.Up 2,3 b0 c1", "a.UpAt 2,3", "a.Up 2,3 b1 c1", "a.UpAt 2,3",
                                       "a.Up 2,3 b2 c1"));
    EXPECT_EQ(manager.capturedWidget, nullptr);
    EXPECT_EQ(manager.heldButtons, 0);
    EXPECT_FALSE(a.isDown);
    // With no held bits left, a second call sends nothing.
    manager.ReleaseHeldButtons();
    EXPECT_THAT(TakeLog(), ElementsAre());
}

TEST_F(WidgetManagerTest, RemovingAWidgetMakesTheManagerForgetIt)
{
    RecordingWidget& w = Make("w", {0, 0, 10, 10});
    // wantsFocus makes the press also give w the keyboard focus.
    w.wantsFocus = true;
    manager.OnMouseDown(5, 5, 1);
    EXPECT_EQ(manager.focusWidget, &w);
    log.clear();
    manager.RemoveChild(&w);
    // Removal first ends the hover, then the held press, then the focus, and finally detaches w.
    EXPECT_THAT(TakeLog(), ElementsAre("w.Leave", "w.UpAt 5,5", "w.Up 5,5 b0 c1", "w.Lose", "w.Detached"));
    EXPECT_EQ(manager.overWidget, nullptr);
    EXPECT_EQ(manager.capturedWidget, nullptr);
    EXPECT_EQ(manager.focusWidget, nullptr);
    EXPECT_EQ(manager.heldButtons, 0);
}

TEST_F(WidgetManagerTest, DeletingAWidgetInTheTreeLeavesNoDanglingReference)
{
    RecordingWidget& panel = Make("panel", {0, 0, 50, 50});
    RecordingWidget& w = Make("w", {0, 0, 10, 10}, &panel);
    w.wantsFocus = true;
    manager.OnMouseDown(5, 5, 1);
    manager.AddModal(&panel);
    manager.DeferOverlay(&w, 1);
    // owned.back() holds w, the last widget made; destroying it must drop it from panel and from
    // the manager's hover, capture, focus and overlay records.
    owned.back().reset(); // deletes w
    EXPECT_EQ(manager.overWidget, nullptr);
    EXPECT_EQ(manager.capturedWidget, nullptr);
    EXPECT_EQ(manager.focusWidget, nullptr);
    EXPECT_TRUE(manager.overlays.empty());
    EXPECT_TRUE(panel.children.empty());
    // Each of these paths would reach a stale w if any record survived; the modal record on panel
    // is removed last.
    manager.OnMouseMove(6, 6);
    manager.OnMouseUp(6, 6, 1);
    manager.OnKeyDown(65);
    manager.RunUpdate();
    manager.DrawDirty();
    manager.RemoveModal(&panel);
}

// ---- keyboard and focus ----

TEST_F(WidgetManagerTest, KeysGoToTheFocusWidget)
{
    RecordingWidget& w = Make("w", {0, 0, 10, 10});
    manager.SetFocus(&w);
    EXPECT_TRUE(w.hasFocus);
    log.clear();
    manager.OnKeyDown(65);
    // keyDown records key codes that fit its table; the call still reaches the widget for codes
    // outside it.
    EXPECT_TRUE(manager.keyDown[65]);
    manager.OnKeyUp(65);
    EXPECT_FALSE(manager.keyDown[65]);
    manager.OnKeyChar(U'a');
    manager.OnMouseWheel(-120);
    manager.OnKeyDown(300); // beyond the key table: passed on, not recorded
    manager.OnKeyDown(-1);
    EXPECT_THAT(TakeLog(),
                ElementsAre("w.KeyDown 65", "w.KeyUp 65", "w.Char 97", "w.Wheel -120", "w.KeyDown 300", "w.KeyDown -1"));

    // While Ctrl (17) is down, a Tab release and a Tab character are dropped; after Ctrl goes up
    // both pass again.
    manager.OnKeyDown(17); // Ctrl held: Tab releases and Tab characters are dropped
    manager.OnKeyUp(9);
    manager.OnKeyChar(U'\t');
    manager.OnKeyChar(U'b');
    manager.OnKeyUp(17);
    manager.OnKeyUp(9);
    manager.OnKeyChar(U'\t');
    EXPECT_THAT(TakeLog(), ElementsAre("w.KeyDown 17", "w.Char 98", "w.KeyUp 17", "w.KeyUp 9", "w.Char 9"));

    // Clearing the focus sends Lose, and later keys reach no widget.
    manager.SetFocus(nullptr);
    manager.OnKeyDown(66);
    EXPECT_THAT(TakeLog(), ElementsAre("w.Lose"));
}

TEST_F(WidgetManagerTest, TabAndShiftTabMoveTheFocus)
{
    RecordingWidget& first = Make("first", {});
    RecordingWidget& second = Make("second", {});
    RecordingWidget& third = Make("third", {});
    // Only second has Tab links; Tab goes to tabNext and Shift+Tab to tabPrevious.
    second.tabPrevious = &first;
    second.tabNext = &third;
    struct Case {
        bool shift;
        RecordingWidget* expected;
    };
    for (const Case& c : {Case{false, &third}, Case{true, &first}}) {
        // Each case starts again from second so both directions are measured from the same widget.
        manager.SetFocus(&second);
        if (c.shift)
            manager.OnKeyDown(16);
        manager.OnKeyDown(9);
        manager.OnKeyUp(9);
        manager.OnKeyUp(16);
        EXPECT_EQ(manager.focusWidget, c.expected);
        EXPECT_TRUE(c.expected->hasFocus);
        EXPECT_FALSE(second.hasFocus);
    }
    // third has no Tab links, so Tab leaves the focus where it is.
    manager.SetFocus(&third); // no Tab targets: the focus stays
    manager.OnKeyDown(9);
    EXPECT_EQ(manager.focusWidget, &third);
}

TEST_F(WidgetManagerTest, FocusOnlyForWidgetsOfThisManager)
{
    RecordingWidget& mine = Make("mine", {});
    // The extra arguments to Make give a widget the manager refuses for focus, as it also refuses
    // foreign, which belongs to another manager.
    RecordingWidget& loose = Make("loose", {}, nullptr, 0, true);
    WidgetManager other(nullptr);
    Widget foreign;
    other.AddChild(&foreign);
    manager.SetFocus(&mine);
    log.clear();
    // A refused target still takes the focus away from mine, leaving none.
    manager.SetFocus(&loose);
    EXPECT_EQ(manager.focusWidget, nullptr);
    EXPECT_THAT(TakeLog(), ElementsAre("mine.Lose"));
    manager.SetFocus(&foreign);
    EXPECT_EQ(manager.focusWidget, nullptr);
    EXPECT_FALSE(foreign.hasFocus);
    // Detaches foreign from the other manager before the locals are destroyed.
    other.RemoveChild(&foreign);
}

TEST_F(WidgetManagerTest, LosingAppFocusReleasesKeysAndButtons)
{
    RecordingWidget& w = Make("w", {0, 0, 10, 10});
    manager.SetFocus(&w);
    manager.OnKeyDown(65);
    manager.OnKeyDown(16);
    manager.OnMouseDown(5, 5, 1);
    log.clear();
    // Losing app focus sends KeyUp for each held key, in descending key code here (16 before 65),
    // then Lose; pressed buttons are cleared without Up messages.
    manager.AppLostFocus();
    EXPECT_THAT(TakeLog(), ElementsAre("w.KeyUp 16", "w.KeyUp 65", "w.Lose"));
    EXPECT_FALSE(manager.appHasFocus);
    EXPECT_EQ(manager.focusWidget, &w); // it keeps the focus for later
    EXPECT_EQ(manager.pressedButtons, 0);
    for (bool down : manager.keyDown)
        EXPECT_FALSE(down);
    // A second loss, and later a second gain, sends nothing.
    manager.AppLostFocus();
    EXPECT_THAT(TakeLog(), ElementsAre());

    manager.AppGainedFocus();
    EXPECT_THAT(TakeLog(), ElementsAre("w.Gain"));
    manager.AppGainedFocus();
    EXPECT_THAT(TakeLog(), ElementsAre());
}

TEST_F(WidgetManagerTest, FocusSetWithoutAppFocusIsGainedLater)
{
    RecordingWidget& w = Make("w", {});
    manager.AppLostFocus();
    log.clear();
    // Without app focus the target is recorded but not granted; the grant happens on the next app
    // gain.
    manager.SetFocus(&w);
    EXPECT_FALSE(w.hasFocus);
    manager.AppGainedFocus();
    EXPECT_TRUE(w.hasFocus);
}

TEST_F(WidgetManagerTest, LostFocusFlagsApplyWhileTheAppLacksFocus)
{
    Make("w", {});
    // These flags are removed from every widget while the app lacks focus, so no Update runs until
    // focus returns.
    manager.lostFocusFlagsRemove = WidgetFlagUpdate;
    manager.AppLostFocus();
    log.clear();
    manager.RunUpdate();
    EXPECT_THAT(TakeLog(), ElementsAre());
    manager.AppGainedFocus();
    manager.RunUpdate();
    EXPECT_THAT(TakeLog(), ElementsAre("w.Update"));
}

// ---- modality ----

TEST_F(WidgetManagerTest, ModalWidgetBlocksWhatLiesBelowIt)
{
    RecordingWidget& field = Make("field", {0, 0, 50, 50});
    RecordingWidget& dialog = Make("dialog", {60, 60, 30, 30});
    field.wantsFocus = true;
    manager.SetFocus(&field);
    manager.OnMouseMove(10, 10);
    log.clear();

    // Becoming modal takes the hover and the focus from field, which lies before dialog in the
    // list.
    manager.AddModal(&dialog);
    EXPECT_THAT(TakeLog(), ElementsAre("field.Leave", "field.Lose"));
    EXPECT_EQ(manager.focusWidget, nullptr);

    // Input over field is dropped entirely, keys included, and hit-testing there finds nothing.
    manager.OnMouseMove(11, 11);
    manager.OnMouseDown(11, 11, 1);
    manager.OnMouseUp(11, 11, 1);
    manager.OnKeyDown(65);
    EXPECT_THAT(TakeLog(), ElementsAre());
    EXPECT_EQ(manager.GetWidgetAt(11, 11, nullptr, nullptr), nullptr);

    // dialog itself gets normal dispatch, at local 10,10.
    manager.OnMouseDown(70, 70, 1);
    EXPECT_THAT(TakeLog(), ElementsAre("dialog.Enter", "dialog.Move 10,10", "dialog.Down 10,10 b0 c1"));
    manager.OnMouseUp(70, 70, 1);

    // The hover move back over field happens before the log is cleared.
    manager.OnMouseMove(11, 11);
    log.clear();
    // Removing the modal restores the focus saved when it was added, with Gain.
    manager.RemoveModal(&dialog);
    EXPECT_THAT(TakeLog(), ElementsAre("field.Gain"));
    EXPECT_EQ(manager.focusWidget, &field);
    EXPECT_EQ(manager.modalWidget, nullptr);
    EXPECT_EQ(manager.GetWidgetAt(11, 11, nullptr, nullptr), &field);
}

TEST_F(WidgetManagerTest, BecomingModalReleasesACaptureBelow)
{
    RecordingWidget& field = Make("field", {0, 0, 50, 50});
    RecordingWidget& dialog = Make("dialog", {60, 60, 30, 30});
    manager.OnMouseDown(10, 10, 1);
    log.clear();
    manager.AddModal(&dialog);
    // A capture below the new modal is ended: Leave, then UpAt and Up as if released, and the held
    // bits are cleared.
    EXPECT_THAT(TakeLog(), ElementsAre("field.Leave", "field.UpAt 10,10", "field.Up 10,10 b0 c1"));
    EXPECT_EQ(manager.capturedWidget, nullptr);
    EXPECT_EQ(manager.heldButtons, 0);
    EXPECT_FALSE(field.isDown);
}

TEST_F(WidgetManagerTest, ModalWidgetKeepsItsOwnHoverAndWidgetsAboveIt)
{
    RecordingWidget& dialog = Make("dialog", {0, 0, 50, 50});
    RecordingWidget& tooltip = Make("tooltip", {60, 0, 10, 10});
    manager.OnMouseMove(10, 10);
    log.clear();
    // The modal widget was itself hovered, so it keeps the hover and nothing is logged.
    manager.AddModal(&dialog);
    EXPECT_THAT(TakeLog(), ElementsAre());
    EXPECT_EQ(manager.overWidget, &dialog);
    // tooltip comes after dialog in the list, so it is still hit while dialog is modal.
    EXPECT_EQ(manager.GetWidgetAt(65, 5, nullptr, nullptr), &tooltip);
    manager.RemoveModal(&dialog);
}

TEST_F(WidgetManagerTest, NestedModalWidgetBlocksEverythingBeforeIt)
{
    struct Case {
        const char* what;
        bool panelVisible;
        Point point;
        const char* expected; // null: nothing
    };
    // panel spans x 40..100; its children are before 40..50, dialog 60..70, after 80..90. Only
    // what comes after dialog in tree order can be hit.
    const Case cases[] = {
        {"field at the root below the panel", true, {5, 5}, nullptr},
        {"sibling before the dialog in the panel", true, {45, 5}, nullptr},
        {"the dialog", true, {65, 5}, "dialog"},
        {"sibling after the dialog", true, {85, 5}, "after"},
        {"hidden panel still blocks the field", false, {5, 5}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owned.clear();
        Make("field", {0, 0, 100, 100});
        RecordingWidget& panel = Make("panel", {40, 0, 60, 20});
        Make("before", {0, 0, 10, 10}, &panel);
        RecordingWidget& dialog = Make("dialog", {20, 0, 10, 10}, &panel);
        Make("after", {40, 0, 10, 10}, &panel);
        // panel ignores the mouse, so points in it fall to its children or to field, which the
        // modal block then decides.
        panel.mouseVisible = false;
        panel.visible = c.panelVisible;
        manager.AddModal(&dialog);
        Widget* hit = manager.GetWidgetAt(c.point.x, c.point.y, nullptr, nullptr);
        if (c.expected == nullptr)
            EXPECT_EQ(hit, nullptr);
        else
            EXPECT_EQ(hit != nullptr ? static_cast<RecordingWidget*>(hit)->name : "none", c.expected);
        manager.RemoveModal(&dialog);
    }
}

// Removing the modal widget from the tree ends the block at once, but its stack record stays until
// RemoveModal.
TEST_F(WidgetManagerTest, RemovedModalWidgetNoLongerBlocks)
{
    RecordingWidget& field = Make("field", {0, 0, 50, 50});
    RecordingWidget& dialog = Make("dialog", {60, 60, 30, 30});
    manager.AddModal(&dialog);
    manager.RemoveChild(&dialog);
    EXPECT_EQ(manager.modalWidget, nullptr);
    EXPECT_EQ(manager.GetWidgetAt(10, 10, nullptr, nullptr), &field);
    manager.RemoveModal(&dialog); // its record goes as well
    EXPECT_TRUE(manager.modalStack.empty());
}

TEST_F(WidgetManagerTest, BelowModalFlagsApplyToUpdateAndDraw)
{
    Make("below", {0, 0, 10, 10});
    RecordingWidget& dialog = Make("dialog", {20, 0, 10, 10});
    Make("above", {40, 0, 10, 10});
    // The third argument lists flags removed from the widgets below the modal: here both update
    // and draw.
    manager.AddModalWith(&dialog, 0, WidgetFlagUpdate | WidgetFlagDraw);
    log.clear();
    manager.RunUpdate();
    // below is skipped for update and drawing, while dialog and above are handled as usual.
    EXPECT_THAT(TakeLog(), ElementsAre("dialog.Update", "above.Update"));
    EXPECT_EQ(Draw(), (Lines{"Begin", "dialog.Draw", "above.Draw", "End"}));
    manager.RemoveModal(&dialog);
    manager.RunUpdate();
    EXPECT_THAT(TakeLog(), ElementsAre("below.Update", "dialog.Update", "above.Update"));
}

TEST_F(WidgetManagerTest, ModalStackRestoresInOrder)
{
    RecordingWidget& field = Make("field", {0, 0, 10, 10});
    RecordingWidget& d1 = Make("d1", {20, 0, 10, 10});
    RecordingWidget& d2 = Make("d2", {40, 0, 10, 10});
    manager.SetFocus(&field);
    manager.AddModal(&d1);
    manager.SetFocus(&d1);
    // d1 was added with the default flags (mouse and focus, as restored below); d2 removes only
    // the mouse flag.
    manager.AddModalWith(&d2, 0, WidgetFlagMouse);

    // Only the newest modal can be removed; an older one is ignored.
    manager.RemoveModal(&d1); // not the newest: nothing happens
    EXPECT_EQ(manager.modalWidget, &d2);
    EXPECT_EQ(manager.modalStack.size(), 2u);
    EXPECT_EQ(manager.belowModalFlagsRemove, WidgetFlagMouse);

    // Removing d2 restores d1 as modal, its flags and the focus held when d2 was added.
    manager.RemoveModal(&d2);
    EXPECT_EQ(manager.modalWidget, &d1);
    EXPECT_EQ(manager.belowModalFlagsRemove, WidgetFlagMouse | WidgetFlagFocus);
    EXPECT_EQ(manager.focusWidget, &d1);

    manager.SetFocus(nullptr);
    // Removing the last modal restores field, focused before d1 was added, even though the focus
    // was just cleared.
    manager.RemoveModal(&d1);
    EXPECT_EQ(manager.modalWidget, nullptr);
    EXPECT_TRUE(manager.modalStack.empty());
    EXPECT_EQ(manager.belowModalFlagsRemove, 0);
    EXPECT_EQ(manager.focusWidget, &field);
}

TEST_F(WidgetManagerTest, RemovingAnOlderModalWidgetDropsItsRecordsToo)
{
    RecordingWidget& field = Make("field", {0, 0, 10, 10});
    RecordingWidget& d1 = Make("d1", {20, 0, 10, 10});
    RecordingWidget& d2 = Make("d2", {40, 0, 10, 10});
    manager.SetFocus(&field);
    manager.AddModal(&d1);
    manager.AddModal(&d2);
    // Removing d1 from the tree drops its record and clears d2's link back to it, so removing d2
    // cannot restore a detached widget.
    manager.RemoveChild(&d1);
    EXPECT_EQ(manager.modalStack.back().previousModal, nullptr);
    manager.RemoveModal(&d2);
    EXPECT_TRUE(manager.modalStack.empty());
    EXPECT_EQ(manager.modalWidget, nullptr);
    EXPECT_EQ(manager.focusWidget, &field);
}

// ---- update count and coordinates ----

TEST_F(WidgetManagerTest, InputRemembersTheUpdateNumber)
{
    manager.RunUpdate();
    manager.RunUpdate();
    // Only a full RunUpdate counts; after two, updateCount is 2.
    manager.RunUpdateFraction(0.5f); // does not count as an update
    EXPECT_EQ(manager.updateCount, 2);
    // Each input event records the current update count.
    manager.OnMouseMove(1, 1);
    EXPECT_EQ(manager.lastInputUpdate, 2);
    manager.RunUpdate();
    manager.OnKeyDown(65);
    EXPECT_EQ(manager.lastInputUpdate, 3);
}

TEST_F(WidgetManagerTest, MapWindowToLogical)
{
    struct Case {
        Rect presentation;
        Rect screen;
        Point window;
        Point logical;
    };
    // The window point is mapped from the presentation rect onto the screen rect: with 1600x1200
    // onto 800x600, 103,53 becomes 3*800/1600 = 1.5 on each axis, stored as 1.
    const Case cases[] = {
        {{0, 0, 800, 600}, {0, 0, 800, 600}, {10, 20}, {10, 20}},
        {{100, 50, 1600, 1200}, {0, 0, 800, 600}, {100, 50}, {0, 0}},
        {{100, 50, 1600, 1200}, {0, 0, 800, 600}, {1700, 1250}, {800, 600}},
        {{100, 50, 1600, 1200}, {0, 0, 800, 600}, {103, 53}, {1, 1}},
        {{0, 0, 1024, 768}, {112, 84, 800, 600}, {0, 0}, {112, 84}},
        {{0, 0, 1024, 768}, {112, 84, 800, 600}, {1024, 768}, {912, 684}},
        {{100, 0, 200, 200}, {0, 0, 100, 100}, {97, 0}, {-1, 0}}, // toward zero
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {5, 6}, {5, 6}},              // not yet set up
    };
    for (const Case& c : cases) {
        manager.SetScreenRects(c.presentation, c.screen);
        EXPECT_EQ(manager.MapWindowToLogical(c.window.x, c.window.y), c.logical)
            << c.window.x << "," << c.window.y;
        // The logical size adds the screen offset on both sides, such as 800 + 2*112 = 1024.
        EXPECT_EQ(manager.width, c.screen.width + 2 * c.screen.x);
        EXPECT_EQ(manager.height, c.screen.height + 2 * c.screen.y);
    }
}

} // namespace
} // namespace Kiva
