/*
 * Tests the scene list box: text lines lineHeight apart, with a selected index, a hover index and
 * a scroll offset added to every line's top. Adding, removing and selecting lines move the scroll
 * so the chosen line is visible. The wheel and the pointer change scroll and hover, and a press on
 * a hovered line selects it and reports to the listener. The fixture box is 60 wide and 30 tall
 * with a 10-pixel font, so three lines fit and a fourth needs scrolling.
 */
#include <gtest/gtest.h>

#include "SceneTestKit.h"
#include "game/scene/SceneFonts.h"
#include "game/scene/sObjListbox.h"

namespace {

using SceneTest::BlockFont;
using SceneTest::RecordingListener;
using SceneTest::Screen3D;

// A list (10, 20) - (70, 50): three 10-pixel lines fit.
class sObjListboxTest : public ::testing::Test {
protected:
    // lineHeight is copied from the font by hand because Init is not called here. The list name
    // appears in the listener's events.
    void SetUp() override
    {
        list.name = "lstPlayers";
        list.parent = &root;
        list.quad[0] = {10, 20};
        list.quad[1] = {70, 20};
        list.quad[2] = {70, 50};
        list.quad[3] = {10, 50};
        list.ComputeCenter();
        list.font = &font;
        list.lineHeight = font.GetHeight();
        list.SetListener(&listener);
    }
    // The lines are "p0", "p1" and so on in order. Each AddLine selects and scrolls to its own
    // line, so after Fill the last line is selected and visible.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            list.AddLine("p" + std::to_string(i));
    }

    sObj root;
    BlockFont font;
    sObjListbox list;
    RecordingListener listener;
};

// An empty line is ignored. With five lines, the last spans 40..50 against a 30-pixel box, so
// scroll becomes -20 to bring its bottom to the box bottom.
TEST_F(sObjListboxTest, AddLineSelectsAndScrollsToTheNewLine)
{
    list.AddLine("");
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.selected, -1);
    Fill(3);
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(list.scroll, 0);
    Fill(2); // five lines: the last one's bottom is 20 below the box
    EXPECT_EQ(list.selected, 4);
    EXPECT_EQ(list.scroll, -20);
    EXPECT_EQ(list.GetSelectedText(), "p1");
}

TEST_F(sObjListboxTest, LineOverflowAndEnsureVisible)
{
    Fill(5);
    list.scroll = -15;
    EXPECT_EQ(list.LineOverflow(0), -15);
    EXPECT_EQ(list.LineOverflow(1), -5); // still 5 above the top
    EXPECT_EQ(list.LineOverflow(2), 0);  // 5..15 inside the box
    EXPECT_EQ(list.LineOverflow(4), 5);
    list.EnsureVisible(0);
    EXPECT_EQ(list.scroll, 0);
    list.Select(7); // outside the list: nothing
    EXPECT_EQ(list.scroll, 0);
    EXPECT_EQ(list.selected, 4);
    list.Select(3);
    EXPECT_EQ(list.scroll, -10);
}

// After any removal the last remaining line is selected, whatever was selected before.
// Out-of-range indices and unknown text erase nothing. Removing the hovered line resets hoverLine
// to -1.
TEST_F(sObjListboxTest, RemovingAnyLineSelectsTheLastLine)
{
    Fill(4);
    list.Select(0);
    list.RemoveLine(1);
    EXPECT_EQ(list.entries, (std::vector<std::string>{"p0", "p2", "p3"}));
    EXPECT_EQ(list.selected, 2);
    list.RemoveLineByText("p3");
    EXPECT_EQ(list.selected, 1);
    list.RemoveLineByText("absent"); // -1: nothing erased, the last line still selected
    EXPECT_EQ(list.entries.size(), 2u);
    list.RemoveLine(9);
    EXPECT_EQ(list.entries.size(), 2u);
    list.hoverLine = 1;
    list.RemoveLine(1);
    EXPECT_EQ(list.hoverLine, -1); // that line is gone
    list.RemoveLine(0);
    EXPECT_EQ(list.selected, -1);
    EXPECT_EQ(list.GetSelectedText(), "");
}

// IndexOfText returns only the first exact match, so the repeated "Anna" gives 0 and a mere prefix
// gives -1. SelectByText with unknown text keeps the current selection. Clear resets the entries,
// the selection and the hover.
TEST_F(sObjListboxTest, TextLookupsAndClear)
{
    list.AddLine("Anna");
    list.AddLine("Boris");
    list.AddLine("Anna");
    EXPECT_EQ(list.IndexOfText("Anna"), 0);
    EXPECT_EQ(list.IndexOfText("Ann"), -1);
    list.SelectByText("Boris");
    EXPECT_EQ(list.GetSelectedText(), "Boris");
    list.SelectByText("Nobody");
    EXPECT_EQ(list.selected, 1);
    list.hoverLine = 0;
    list.Clear();
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.selected, -1);
    EXPECT_EQ(list.hoverLine, -1);
}

// Each wheel call moves scroll by the whole delta. Negative deltas apply only while the last line
// sticks out below; positive ones only while the first line sticks out above. So -15 twice goes 0,
// -15, -30, overshooting the -20 limit, then stops. +25 twice goes -30, -5, 20, then stops.
TEST_F(sObjListboxTest, WheelScrollsOnlyWhileLinesStickOut)
{
    Fill(3);
    list.MouseWheel(0, 0, 4);
    list.MouseWheel(0, 0, -4);
    EXPECT_EQ(list.scroll, 0); // all lines fit

    Fill(2);
    list.scroll = 0;
    list.MouseWheel(0, 0, -15); // last line sticks out 20: one step
    EXPECT_EQ(list.scroll, -15);
    list.MouseWheel(0, 0, -15); // still 5 out: overshoots by less than a step
    EXPECT_EQ(list.scroll, -30);
    list.MouseWheel(0, 0, -15);
    EXPECT_EQ(list.scroll, -30);
    list.MouseWheel(0, 0, 25);
    EXPECT_EQ(list.scroll, -5);
    list.MouseWheel(0, 0, 25);
    EXPECT_EQ(list.scroll, 20);
    list.MouseWheel(0, 0, 25);
    EXPECT_EQ(list.scroll, 20);

    sObjListbox empty;
    empty.MouseWheel(0, 0, -5);
    EXPECT_EQ(empty.scroll, 0);
}

// Hover is (y - top - scroll) / lineHeight when that names an existing line and the pointer is
// inside the visible box; otherwise it is -1. Moving over the list also makes it the root's active
// child. MouseDown returns true only over a hovered line, with any button value. It selects that
// line and sends one select event carrying the list name and the line text.
TEST_F(sObjListboxTest, HoverAndSelectionByThePointer)
{
    Fill(2);
    list.MouseMove(30, 25);
    EXPECT_EQ(list.hoverLine, 0);
    EXPECT_EQ(root.activeChild, &list);
    list.MouseMove(30, 45); // below the last line
    EXPECT_EQ(list.hoverLine, -1);
    EXPECT_FALSE(list.MouseDown(30, 45, 1));
    list.MouseMove(30, 31);
    EXPECT_EQ(list.hoverLine, 1);
    list.Select(0);
    EXPECT_TRUE(list.MouseDown(30, 31, -1)); // any button selects
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(listener.events, std::vector<std::string>{"select lstPlayers p1"});
    list.MouseMove(80, 31); // outside
    EXPECT_EQ(list.hoverLine, -1);
    list.MouseMove(30, 25);
    list.SetVisible(false);
    list.MouseMove(30, 25);
    EXPECT_EQ(list.hoverLine, -1);
}

TEST_F(sObjListboxTest, ScrolledHoverCountsFromTheFirstLine)
{
    Fill(6);
    EXPECT_EQ(list.scroll, -30);
    list.SetHoverFromY(21); // (21 - 20 + 30) / 10
    EXPECT_EQ(list.hoverLine, 3);
}

// A list with no font has lineHeight 0. Hover stays -1, presses are refused, and Draw leaves the
// screen black.
TEST_F(sObjListboxTest, WithoutAFontNothingDividesByZero)
{
    sObjListbox bare;
    bare.parent = &root;
    bare.quad[1] = {50, 0};
    bare.quad[2] = {50, 50};
    bare.quad[3] = {0, 50};
    bare.AddLine("one");
    bare.MouseMove(10, 10);
    EXPECT_EQ(bare.hoverLine, -1);
    EXPECT_FALSE(bare.MouseDown(10, 10, 1));
    Screen3D screen(60, 60);
    Kiva::Graphics g = screen.Context();
    bare.Draw(g);
    EXPECT_EQ(screen.Pixel(25, 5), 0xFF000000u);
}

// _colObjNorm sets the normal colour, _colObjSel the hover colour and _colObjPress the selection
// colour, each with red in the low byte. The later _colObj does not change the normal colour.
// lineHeight is taken from the font's height of 10.
TEST_F(sObjListboxTest, InitReadsColoursAndTheFont)
{
    SceneFonts::Register("FONT_TEXT", &font);
    sObjListbox fresh;
    fresh.quad[1] = {40, 0};
    fresh.quad[2] = {40, 30};
    fresh.quad[3] = {0, 30};
    fresh.properties = {{"_colObjNorm", "255"},   {"_colObjSel", "65280"}, {"_colObjPress", "16711680"},
                        {"_iAlph", "200"},        {"_sFont", "FONT_TEXT"}, {"_colObj", "16777215"}};
    fresh.Init();
    EXPECT_EQ((std::vector<int32_t>{fresh.red, fresh.green, fresh.blue}), (std::vector<int32_t>{255, 0, 0}));
    EXPECT_EQ((std::vector<int32_t>{fresh.hoverRed, fresh.hoverGreen, fresh.hoverBlue}),
              (std::vector<int32_t>{0, 255, 0}));
    EXPECT_EQ((std::vector<int32_t>{fresh.selRed, fresh.selGreen, fresh.selBlue}), (std::vector<int32_t>{0, 0, 255}));
    EXPECT_EQ(fresh.alpha, 200);
    EXPECT_EQ(fresh.font, &font);
    EXPECT_EQ(fresh.lineHeight, 10);
    EXPECT_FLOAT_EQ(fresh.center.x, 20);
    SceneFonts::Clear();
}

// Four lines give scroll -10, so the line tops are p0 10, p1 20, p2 30 and p3 40. The normal pass
// draws all four, with p0 above the clip. The selected line is then redrawn over a bar, followed
// by the hovered line, which is why drawn entries 4 and 5 are p3 and p1. Centring two 6-pixel
// glyphs gives 10 + (60 - 12) / 2.
TEST_F(sObjListboxTest, DrawsLinesCentredWithSelectionAndHoverBars)
{
    Screen3D screen(80, 60);
    list.red = 0;
    list.green = 0;
    list.blue = 0; // normal lines in black: they vanish on the black screen
    list.alpha = 255;
    list.selRed = list.selGreen = 0;      // selection blue
    list.hoverRed = list.hoverBlue = 0;   // hover green
    Fill(4); // scrolled by 10: p1 at 20, p2 at 30, p3 (selected) at 40
    list.hoverLine = 1;
    Kiva::Graphics g = screen.Context();
    g.SetColorizeImages(true);
    list.Draw(g);

    // Lines drawn, clipped to the box: p0 (top 10) first, then the bars' texts.
    ASSERT_EQ(font.drawn.size(), 6u);
    EXPECT_EQ(font.drawn[0].text, "p0");
    EXPECT_EQ(font.drawn[0].x, 10 + (60 - 12) / 2); // centred
    EXPECT_EQ(font.drawn[4].text, "p3");
    EXPECT_EQ(font.drawn[4].color, (Kiva::Color{0, 0, 255, 255}));
    EXPECT_EQ(font.drawn[5].text, "p1");

    // Dimmed bars (alpha 155) behind the highlighted lines, nothing outside.
    const uint32_t blueBar = screen.Pixel(12, 45);
    // A bar at alpha 155 over black leaves a blue channel near 155, with red and green at zero.
    EXPECT_EQ(blueBar & 0xFFFF00u, 0u);
    EXPECT_GT(blueBar & 0xFF, 0x90u);
    EXPECT_LT(blueBar & 0xFF, 0xA0u);
    EXPECT_EQ(screen.Pixel(37, 41), 0xFF0000FFu); // the selected text at full alpha
    const uint32_t greenBar = screen.Pixel(12, 25);
    EXPECT_GT((greenBar >> 8) & 0xFF, 0x90u);
    EXPECT_EQ(screen.Pixel(12, 35), 0xFF000000u); // p2: normal line, black
    EXPECT_EQ(screen.Pixel(12, 15), 0xFF000000u); // above the box: clipped
    EXPECT_EQ(screen.Pixel(75, 45), 0xFF000000u);
    // Draw must reset the clip rect to the whole screen, or later drawing would stay clipped to
    // the list.
    EXPECT_EQ(g.clipRect, (Kiva::Rect{0, 0, 80, 60})); // cleared again
}

} // namespace
