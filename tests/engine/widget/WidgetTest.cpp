/*
 * Tests the base widget against the recording fixture: how a click count maps to a button and
 * count in the logged calls, digit counting, the indexed colour table, the hit rectangle with
 * mouse insets, bounds changes that mark the widget and manager dirty only on a real change, and
 * the hand cursor reaching the host. Widgets come from Make, which adds them to the fixture's
 * manager unless detached. TakeLog returns the log and empties it, so each check sees only what
 * happened since the last one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "WidgetTreeFixture.h"

namespace Kiva {
namespace {

using ::testing::ElementsAre;

class WidgetTest : public WidgetTreeFixture {};

TEST_F(WidgetTest, ClickCountsMapToButtonAndCount)
{
    struct Case {
        int32_t clickCount;
        const char* down;
        const char* up;
    };
    // A positive count is button 0 with that count (2 gives b0 c2), a negative count is button 1
    // with the count negated (-2 gives b1 c2), and 3 is read as button 2 with count 1; between the
    // logged down and up there is always an UpAt at the same point.
    const Case cases[] = {
        {1, "w.Down 3,4 b0 c1", "w.Up 3,4 b0 c1"},  {2, "w.Down 3,4 b0 c2", "w.Up 3,4 b0 c2"},
        {-1, "w.Down 3,4 b1 c1", "w.Up 3,4 b1 c1"}, {-2, "w.Down 3,4 b1 c2", "w.Up 3,4 b1 c2"},
        {3, "w.Down 3,4 b2 c1", "w.Up 3,4 b2 c1"},
    };
    // Detached, so the calls below go straight to the widget with no manager routing them.
    RecordingWidget& w = Make("w", {0, 0, 10, 10}, nullptr, 0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clickCount);
        w.OnMouseDown(3, 4, c.clickCount);
        w.OnMouseUp(3, 4, c.clickCount);
        EXPECT_THAT(TakeLog(), ElementsAre(c.down, "w.UpAt 3,4", c.up));
    }
}

TEST_F(WidgetTest, CountDigits)
{
    // Pairs of value and expected digit count: zero counts as one digit, 2147483647 as ten, and -5
    // as one, so the sign adds no digit.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {123456, 6}, {2147483647, 10}, {-5, 1},
    };
    Widget w;
    for (const auto& [n, digits] : cases)
        EXPECT_EQ(w.CountDigits(n), digits) << n;
}

TEST_F(WidgetTest, ColorTable)
{
    RecordingWidget& w = Make("w", {0, 0, 10, 10});
    // Draws the initial tree and clears the log, so the dirty flag checked after SetColor comes
    // from SetColor alone.
    Settle();
    const Color fallback{1, 2, 3, 4};
    // On an empty table GetColor falls back to Black while GetColorOr returns the caller's
    // fallback.
    EXPECT_EQ(w.GetColor(0), Color::Black);
    EXPECT_EQ(w.GetColorOr(0, fallback), fallback);

    // Writing index 2 into an empty table grows it to three entries, and the gap at index 0 reads
    // as Black.
    w.SetColor(2, Color{10, 20, 30, 40});
    EXPECT_TRUE(w.dirty);
    ASSERT_EQ(w.colors.size(), 3u);
    EXPECT_EQ(w.GetColor(0), Color::Black);
    EXPECT_EQ(w.GetColor(2), (Color{10, 20, 30, 40}));
    EXPECT_EQ(w.GetColorOr(3, fallback), fallback);
    // A negative index reads the fallback, and SetColor with -1 leaves the size unchanged.
    EXPECT_EQ(w.GetColorOr(-1, fallback), fallback);
    w.SetColor(-1, Color::White); // ignored
    EXPECT_EQ(w.colors.size(), 3u);

    const int32_t rgb[][3] = {{1, 2, 3}, {4, 5, 6}};
    // Replaces the whole table and gives every RGB entry an alpha of 255.
    w.SetColorsRgb(rgb, 2);
    EXPECT_EQ(w.colors, (std::vector<Color>{{1, 2, 3, 255}, {4, 5, 6, 255}}));
    const Color list[] = {{7, 8, 9, 10}};
    w.SetColors(list, 1);
    EXPECT_EQ(w.colors, (std::vector<Color>{{7, 8, 9, 10}}));
    // A negative count clears the table rather than keeping the old entries.
    w.SetColors(list, -3);
    EXPECT_TRUE(w.colors.empty());
}

TEST_F(WidgetTest, HitRectAndContainsPoint)
{
    Widget w;
    w.x = 10;
    w.y = 20;
    w.width = 30;
    w.height = 40;
    // Right and bottom edges are exclusive: 10 + 30 = 40 and 20 + 40 = 60, so 39,59 is inside
    // while x 40 or y 60 is not.
    EXPECT_TRUE(w.ContainsPoint(10, 20));
    EXPECT_TRUE(w.ContainsPoint(39, 59));
    EXPECT_FALSE(w.ContainsPoint(40, 30));
    EXPECT_FALSE(w.ContainsPoint(20, 60));
    w.mouseInsets = {1, 2, 3, 4}; // left, top, right, bottom
    // The insets shrink the rectangle: x 10 + 1 = 11, y 20 + 2 = 22, width 30 - 1 - 3 = 26, height
    // 40 - 2 - 4 = 34.
    EXPECT_EQ(w.GetHitRect(), (Rect{11, 22, 26, 34}));
}

TEST_F(WidgetTest, SetBoundsInvalidatesOnlyOnChange)
{
    RecordingWidget& w = Make("w", {0, 0, 10, 10});
    Settle();
    // Identical bounds count as no change, so neither the widget nor the manager is marked.
    w.SetBounds(0, 0, 10, 10);
    EXPECT_FALSE(w.dirty);
    EXPECT_FALSE(manager.dirty);
    w.MoveTo(5, 6);
    EXPECT_EQ(w.GetBounds(), (Rect{5, 6, 10, 10}));
    EXPECT_TRUE(w.dirty);
    EXPECT_TRUE(manager.dirty);
    w.SetBoundsRect({1, 2, 3, 4});
    EXPECT_EQ(w.GetBounds(), (Rect{1, 2, 3, 4}));
}

TEST_F(WidgetTest, ShowHandCursorNeedsAHost)
{
    RecordingWidget& w = Make("w", {0, 0, 10, 10});
    log.clear();
    w.ShowHandCursor(true);
    w.ShowHandCursor(false);
    EXPECT_THAT(TakeLog(), ElementsAre("Cursor 1", "Cursor 0"));

    // A manager with a null host: ShowHandCursor on its child must return without any host to
    // call.
    WidgetManager hostless(nullptr);
    Widget loose;
    hostless.AddChild(&loose);
    loose.ShowHandCursor(true); // no host: nothing happens, nothing breaks
    hostless.RemoveChild(&loose);
}

} // namespace
} // namespace Kiva
