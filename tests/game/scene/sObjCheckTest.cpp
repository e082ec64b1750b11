/*
 * Drives an sObjCheck through hovering, pressing, Init and drawing. Unlike the button, a check box
 * acts on MouseDown: a press while hovered flips the state and tells the listener at once, and
 * MouseUp does nothing. Moving away clears hover but leaves the box as the root's activeChild.
 * SetChecked changes the state without reporting, and Draw paints an optional coloured frame
 * around the box together with the picture cell of the current state.
 */
#include <gtest/gtest.h>

#include "SceneTestKit.h"
#include "game/scene/sObjCheck.h"

namespace {

using SceneTest::CellColour;
using SceneTest::CellPicture;
using SceneTest::RecordingListener;
using SceneTest::Screen3D;
using SceneTest::SetSquare;

class sObjCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.name = "chkMusic";
        box.parent = &root;
        SetSquare(box, 10, 10, 10);
        box.SetListener(&listener);
    }

    sObj root;
    sObjCheck box;
    RecordingListener listener;
};

TEST_F(sObjCheckTest, CellsFollowTheImagesColumnCount)
{
    struct Case {
        int32_t columns;
        std::vector<int32_t> cells;
    };
    // Three cells, one per check state. Three columns give each state its own column, two columns
    // give column 2 only to the last state, and any other count (1 or 4 here) uses column 1
    // throughout.
    for (const Case& c : {Case{1, {1, 1, 1}}, Case{2, {1, 1, 2}}, Case{3, {1, 2, 3}}, Case{4, {1, 1, 1}}}) {
        Kiva::MemoryImage picture(6, 2);
        picture.numCols = c.columns;
        box.image = &picture;
        box.SetListener(&listener);
        EXPECT_EQ(std::vector<int32_t>(box.cells, box.cells + 3), c.cells) << c.columns;
    }
}

TEST_F(sObjCheckTest, PressWhileHoveredTogglesAndReports)
{
    EXPECT_FALSE(box.MouseDown(15, 15, 1)); // not hovered
    box.MouseMove(15, 15);
    EXPECT_TRUE(box.hover);
    EXPECT_EQ(root.activeChild, &box);
    // Each accepted press toggles the state and reports it; click code 3 counts as a press, and -1
    // does not.
    EXPECT_TRUE(box.MouseDown(15, 15, 1));
    EXPECT_EQ(box.checkState, sObjCheck::kChecked);
    EXPECT_FALSE(box.MouseDown(15, 15, -1)); // right button: nothing
    EXPECT_TRUE(box.MouseDown(15, 15, 3));
    EXPECT_EQ(box.checkState, sObjCheck::kUnchecked);
    EXPECT_FALSE(box.MouseUp(15, 15, 1));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"check chkMusic 1", "check chkMusic 0"}));

    // Moving out clears hover, and that alone stops further presses.
    box.MouseMove(50, 50);
    EXPECT_FALSE(box.hover);
    EXPECT_EQ(root.activeChild, &box); // the check box keeps the role
    EXPECT_FALSE(box.MouseDown(50, 50, 1));
}

TEST_F(sObjCheckTest, SetCheckedDoesNotReport)
{
    box.SetChecked(true);
    EXPECT_EQ(box.checkState, sObjCheck::kChecked);
    box.SetChecked(false);
    EXPECT_EQ(box.checkState, sObjCheck::kUnchecked);
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(sObjCheckTest, DisabledOrHiddenIgnoresThePointer)
{
    box.checkState = sObjCheck::kDisabled;
    box.MouseMove(15, 15);
    EXPECT_FALSE(box.hover);
    box.hover = true; // hovered before it was disabled
    // A disabled box refuses the press even while hover is still set, and its state is not
    // toggled.
    EXPECT_FALSE(box.MouseDown(15, 15, 1));
    EXPECT_EQ(box.checkState, sObjCheck::kDisabled);

    sObjCheck hidden;
    hidden.parent = &root;
    SetSquare(hidden, 10, 10, 10);
    hidden.SetVisible(false);
    hidden.MouseMove(15, 15);
    EXPECT_FALSE(hidden.hover);
}

TEST_F(sObjCheckTest, InitReadsTheLookAndCentres)
{
    sObjCheck fresh;
    SetSquare(fresh, 0, 0, 8);
    fresh.center = {};
    // A repeated key keeps its last value (alpha 13), and 65280 sets green only.
    fresh.properties = {{"_colObj", "65280"}, {"_iAlph", "12"}, {"_keyImg", "NO_IMAGE"}, {"_iAlph", "13"}};
    fresh.Init();
    EXPECT_EQ(fresh.green, 255);
    EXPECT_EQ(fresh.red, 0);
    EXPECT_EQ(fresh.alpha, 13);
    EXPECT_EQ(fresh.image, nullptr);
    // The centre is recomputed from the 8-pixel quad.
    EXPECT_FLOAT_EQ(fresh.center.x, 4);
}

TEST_F(sObjCheckTest, DrawsTheFrameAndTheCellOfTheState)
{
    Screen3D screen(40, 40);
    Kiva::MemoryImage picture = CellPicture(3, 1, 4);
    box.image = &picture;
    box.SetListener(&listener);
    box.showFrame = true;
    // The frame grows the 10-pixel box by framePadding on every side.
    box.framePadding = 2;
    box.frameRed = 0;
    box.frameGreen = 0;
    box.frameBlue = 255;
    Kiva::Graphics g = screen.Context();
    box.Draw(g);
    EXPECT_EQ(screen.Pixel(8, 8), 0xFF0000FFu);     // frame from (8, 8)
    EXPECT_EQ(screen.Pixel(21, 21), 0xFF0000FFu);   // to (21, 21): 10 + 2 * 2 wide
    EXPECT_EQ(screen.Pixel(22, 22), 0xFF000000u);
    EXPECT_EQ(screen.Pixel(7, 15), 0xFF000000u);
    EXPECT_EQ(screen.Pixel(15, 15), CellColour(1, 0)); // unchecked: column 2 of 3
    box.SetChecked(true);
    box.Draw(g);
    EXPECT_EQ(screen.Pixel(15, 15), CellColour(2, 0));

    // A hidden box draws neither its frame nor its cell.
    box.SetVisible(false);
    screen.Image().FillRect({0, 0, 40, 40}, Kiva::Color::Black, 0);
    box.Draw(g);
    EXPECT_EQ(screen.Pixel(15, 15), 0xFF000000u);
    EXPECT_EQ(screen.Pixel(8, 8), 0xFF000000u);
}

} // namespace
