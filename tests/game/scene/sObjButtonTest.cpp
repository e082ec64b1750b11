/*
 * Drives an sObjButton through the calls a container makes: MouseMove and MouseLeaveCheck for
 * hover, MouseDown and MouseUp for the press, Init for the archive properties, and Draw for the
 * picture and caption. The button sits under a plain sObj root, whose activeChild records which
 * object currently owns the pointer, and a RecordingListener captures the click events. The state
 * moves from kNormal to kHover on entering, then to kPressed on a press while hovered, and back to
 * kHover with a click on release. Leaving, being disabled or being hidden interrupts this
 * sequence.
 */
#include <gtest/gtest.h>

#include "SceneTestKit.h"
#include "game/scene/SceneFonts.h"
#include "game/scene/sObjButton.h"

namespace {

using SceneTest::BlockFont;
using SceneTest::CellColour;
using SceneTest::CellPicture;
using SceneTest::RecordingListener;
using SceneTest::Screen3D;
using SceneTest::SetSquare;

// A button (10, 10) - (30, 30) under a root, attached to a recording listener.
class sObjButtonTest : public ::testing::Test {
protected:
    // The parent must be set before any pointer call, because hovering makes the button the
    // parent's activeChild; a button without a parent never hovers.
    void SetUp() override
    {
        button.name = "btnPlay";
        button.parent = &root;
        SetSquare(button, 10, 10, 20);
        button.SetListener(&listener);
    }
    // The four cell numbers, one per state from kDisabled to kPressed.
    std::vector<int32_t> Cells() const { return {button.cells, button.cells + 4}; }

    sObj root;
    sObjButton button;
    RecordingListener listener;
};

TEST_F(sObjButtonTest, CellsFollowTheImagesColumnCount)
{
    struct Case {
        int32_t columns;
        std::vector<int32_t> cells;
    };
    // Each cell is a 1-based picture column. Three columns give normal 1, hover 2 and pressed 3,
    // with disabled sharing column 1; four give every state its own; any other count, here 0 or 5,
    // falls back to column 1 throughout.
    const Case cases[] = {{1, {1, 1, 1, 1}}, {2, {1, 1, 2, 2}}, {3, {1, 1, 2, 3}},
                          {4, {1, 2, 3, 4}}, {5, {1, 1, 1, 1}}, {0, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        Kiva::MemoryImage picture(8, 2);
        picture.numCols = c.columns;
        button.image = &picture;
        // SetListener is what recomputes the cells, and it stores the listener each time.
        button.SetListener(&listener);
        EXPECT_EQ(Cells(), c.cells) << c.columns;
        EXPECT_EQ(button.listener, &listener);
    }
    button.image = nullptr;
    button.cells[0] = 7;
    button.SetListener(nullptr); // without an image the cells stay
    EXPECT_EQ(button.cells[0], 7);
}

TEST_F(sObjButtonTest, HoverPressAndClickOnReleaseInside)
{
    EXPECT_FALSE(button.MouseDown(20, 20, 1)); // not hovered yet
    button.MouseMove(20, 20);
    EXPECT_EQ(button.state, sObjButton::kHover);
    EXPECT_EQ(root.activeChild, &button);
    // A press is taken only from the hover state and returns true; the earlier MouseMove is what
    // set kHover.
    EXPECT_TRUE(button.MouseDown(20, 20, 1));
    EXPECT_EQ(button.state, sObjButton::kPressed);
    button.MouseMove(21, 21); // moving inside keeps the press
    EXPECT_EQ(button.state, sObjButton::kPressed);
    // Releasing inside while pressed reports one click and drops back to hover.
    EXPECT_TRUE(button.MouseUp(21, 21, 1));
    EXPECT_EQ(button.state, sObjButton::kHover);
    EXPECT_EQ(listener.events, std::vector<std::string>{"click btnPlay"});
    EXPECT_FALSE(button.MouseUp(21, 21, 1)); // no second click
    EXPECT_EQ(listener.events.size(), 1u);
}

TEST_F(sObjButtonTest, DraggedOffLosesThePressAndBackShowsHover)
{
    button.MouseMove(20, 20);
    button.MouseDown(20, 20, 1);
    button.MouseMove(40, 20);
    // MouseLeaveCheck with the pointer outside is what drops the press to kNormal.
    button.MouseLeaveCheck(40, 20);
    EXPECT_EQ(button.state, sObjButton::kNormal);
    EXPECT_EQ(root.activeChild, nullptr); // the role is given up on leaving
    button.MouseMove(20, 20);
    EXPECT_EQ(button.state, sObjButton::kHover);
    // Coming back shows hover, but the press is gone, so the release sends no click.
    EXPECT_FALSE(button.MouseUp(20, 20, 1));
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(sObjButtonTest, OnlyTheRightButtonNeverPresses)
{
    struct Case {
        int32_t clickCode;
        bool presses;
    };
    // Non-negative click codes press, while negative ones leave the button in hover. The state is
    // reset to kNormal each round so the move hovers again.
    for (const Case& c : {Case{1, true}, Case{2, true}, Case{3, true}, Case{-1, false}, Case{-2, false}}) {
        button.state = sObjButton::kNormal;
        button.MouseMove(20, 20);
        EXPECT_EQ(button.MouseDown(20, 20, c.clickCode), c.presses) << c.clickCode;
        EXPECT_EQ(button.state, c.presses ? sObjButton::kPressed : sObjButton::kHover) << c.clickCode;
    }
}

TEST_F(sObjButtonTest, DisabledOrHiddenIgnoresThePointer)
{
    button.state = sObjButton::kDisabled;
    button.MouseMove(20, 20);
    EXPECT_EQ(button.state, sObjButton::kDisabled);
    EXPECT_EQ(root.activeChild, nullptr);
    EXPECT_FALSE(button.MouseDown(20, 20, 1));
    root.activeChild = &button;
    // A disabled button that already owns the role keeps it, even on MouseLeaveCheck outside its
    // quad.
    button.MouseLeaveCheck(50, 50);
    EXPECT_EQ(root.activeChild, &button);
    EXPECT_EQ(button.state, sObjButton::kDisabled);

    button.state = sObjButton::kNormal;
    button.SetVisible(false);
    root.activeChild = nullptr;
    // A hidden button does not hover on MouseMove.
    button.MouseMove(20, 20);
    EXPECT_EQ(button.state, sObjButton::kNormal);
    EXPECT_EQ(root.activeChild, nullptr);
}

TEST_F(sObjButtonTest, LeaveCheckReleasesOnlyItsOwnRole)
{
    sObjButton other;
    other.parent = &root;
    SetSquare(other, 100, 100, 10);
    root.activeChild = &other;
    button.MouseLeaveCheck(50, 50); // not the active one: nothing
    EXPECT_EQ(root.activeChild, &other);
    root.activeChild = &button;
    button.MouseLeaveCheck(20, 20); // still inside: keeps it
    EXPECT_EQ(root.activeChild, &button);
}

TEST_F(sObjButtonTest, OverlappingButtonsTheLaterTakesThePress)
{
    sObjButton later;
    later.name = "btnLater";
    later.parent = &root;
    SetSquare(later, 15, 15, 20);
    later.SetListener(&listener);
    // The container moves the pointer over every object in list order.
    for (sObj* object : {static_cast<sObj*>(&button), static_cast<sObj*>(&later)}) {
        object->MouseMove(20, 20);
        object->MouseLeaveCheck(20, 20);
    }
    // Both quads contain (20, 20), and each MouseMove hands the role to its own object, so the
    // later one in list order ends up holding it and gets the click.
    EXPECT_EQ(root.activeChild, &later);
    EXPECT_TRUE(root.activeChild->MouseDown(20, 20, 1));
    EXPECT_TRUE(root.activeChild->MouseUp(20, 20, 1));
    EXPECT_EQ(listener.events, std::vector<std::string>{"click btnLater"});
}

TEST_F(sObjButtonTest, ButtonWithoutParentNeverBecomesActive)
{
    sObjButton orphan;
    SetSquare(orphan, 0, 0, 10);
    // With no parent to record the role, MouseMove never leaves kNormal and the press is refused.
    orphan.MouseMove(5, 5);
    EXPECT_EQ(orphan.state, sObjButton::kNormal);
    EXPECT_FALSE(orphan.MouseDown(5, 5, 1));
}

TEST_F(sObjButtonTest, InitReadsKeysAndCentresWithAFont)
{
    BlockFont font;
    // The font registry is global, so the test clears it again at the end.
    SceneFonts::Register("FONT_GENERAL", &font);
    sObjButton fresh;
    SetSquare(fresh, 0, 0, 10);
    fresh.center = {};
    fresh.properties = {{"_iDeltaX", "2"}, {"_iDeltaY", "-3"}, {"_sFont", "FONT_GENERAL"}, {"_iAlph", "90"},
                        {"_colObj", "255"}, {"_keyImg", "NO_IMAGE"}, {"_keyText", "NO_TEXT"}, {"_iDeltaX", "4"}};
    // A repeated key keeps its last value (deltaX 4). Keys naming no image or text leave the image
    // null and the caption empty, since nothing is loaded to resolve them.
    fresh.Init();
    EXPECT_EQ(fresh.deltaX, 4);
    EXPECT_EQ(fresh.deltaY, -3);
    EXPECT_EQ(fresh.font, &font);
    // A found font also recomputes the centre from the quad, 5 for a 10-pixel square; the centre
    // was zeroed beforehand so this shows.
    EXPECT_FLOAT_EQ(fresh.center.x, 5);
    EXPECT_EQ(fresh.alpha, 90);
    // "_colObj" 255 sets red only.
    EXPECT_EQ(fresh.green, 0);
    EXPECT_EQ(fresh.image, nullptr);
    EXPECT_EQ(fresh.caption, "");

    sObjButton noFont; // an unknown font name: no font and no centre
    SetSquare(noFont, 0, 0, 10);
    noFont.center = {};
    noFont.properties = {{"_sFont", "FONT_NONE"}};
    noFont.Init();
    EXPECT_EQ(noFont.font, nullptr);
    EXPECT_FLOAT_EQ(noFont.center.x, 0);
    SceneFonts::Clear();
}

TEST_F(sObjButtonTest, DrawsTheCellOfEachState)
{
    Screen3D screen(40, 40);
    Kiva::MemoryImage picture = CellPicture(3, 1, 4);
    button.image = &picture;
    button.SetListener(&listener); // 3 columns: 1 normal, 2 hover, 3 pressed
    Kiva::Graphics g = screen.Context();
    // With cells {1, 1, 2, 3}, the picture column drawn for each state is its cell minus one; (20,
    // 20) is the button's centre.
    const int32_t expectedColumn[4] = {0, 0, 1, 2};
    for (int32_t state = sObjButton::kDisabled; state <= sObjButton::kPressed; ++state) {
        button.state = state;
        button.Draw(g);
        EXPECT_EQ(screen.Pixel(20, 20), CellColour(expectedColumn[state], 0)) << state;
    }
    button.cells[2] = 0; // a zero cell draws no image
    button.state = sObjButton::kHover;
    // The screen is cleared first, because the pixel still holds the colour from the previous
    // state's draw.
    screen.Image().FillRect({0, 0, 40, 40}, Kiva::Color::Black, 0);
    button.Draw(g);
    EXPECT_EQ(screen.Pixel(20, 20), 0xFF000000u);
}

TEST_F(sObjButtonTest, CaptionIsCentredAndShiftsWhenPressed)
{
    Screen3D screen(40, 40);
    BlockFont font; // ascent 8: (8 - 8 / 6 - 1) >> 1 = 3 below the centre
    button.font = &font;
    button.caption = "OK";
    button.deltaX = 2;
    button.deltaY = -1;
    Kiva::Graphics g = screen.Context();
    button.Draw(g);
    ASSERT_EQ(font.drawn.size(), 1u);
    // The caption is centred on x 20: half of the 12-pixel width of "OK" is 6, and then deltaX 2
    // is added. For y, 3 is added and then deltaY -1.
    EXPECT_EQ(font.drawn[0].x, 20 - 6 + 2);
    EXPECT_EQ(font.drawn[0].y, 20 + 3 - 1);
    EXPECT_EQ(font.drawn[0].color, Kiva::Color::White);
    // Pressed shifts the caption one pixel right and one down from its normal place: x 17, y 23.
    button.state = sObjButton::kPressed;
    button.Draw(g);
    EXPECT_EQ(font.drawn[1].x, 20 - 6 + 3);
    EXPECT_EQ(font.drawn[1].y, 20 + 3);

    button.font = nullptr; // no font: nothing to draw the caption with
    button.Draw(g);
    EXPECT_EQ(font.drawn.size(), 2u);
    // A hidden button draws no caption, even with a font set.
    button.SetVisible(false);
    button.font = &font;
    button.Draw(g);
    EXPECT_EQ(font.drawn.size(), 2u);
}

} // namespace
