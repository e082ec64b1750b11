/*
 * Draws one of every scene object kind onto a 96 by 72 screen and compares the result with the
 * stored golden image "scene_objects". The objects are set up by hand rather than loaded from an
 * archive, each with a font, cell picture or colours that exercise a different drawing path. They
 * are drawn in list order with image colourising on, so later objects paint over earlier ones. Any
 * change to how a kind draws changes this image.
 */
#include <gtest/gtest.h>

#include "SceneTestKit.h"
#include "tests/engine/graphics/GoldenImage.h"
#include "game/scene/sObjButton.h"
#include "game/scene/sObjCheck.h"
#include "game/scene/sObjEditBox.h"
#include "game/scene/sObjListbox.h"
#include "game/scene/sObjSprite.h"
#include "game/scene/sObjText.h"

namespace {

using SceneTest::BlockFont;
using SceneTest::CellPicture;
using SceneTest::SetSquare;

// Sets an axis-aligned rectangle corner by corner, clockwise from the top left, then recomputes
// the centre as SetSquare does.
void SetRect(sObj& object, float x, float y, float w, float h)
{
    object.quad[0] = {x, y};
    object.quad[1] = {x + w, y};
    object.quad[2] = {x + w, y + h};
    object.quad[3] = {x, y + h};
    object.ComputeCenter();
}

// One small dialog drawn the way a container draws it: colourised images, in
// list order, every kind once.
TEST(SceneObjectsGoldenTest, SmallDialog)
{
    SceneTest::Screen3D screen(96, 72);
    BlockFont font;
    Kiva::MemoryImage panel = CellPicture(1, 1, 8);
    Kiva::MemoryImage buttonCells = CellPicture(3, 1, 6);
    Kiva::MemoryImage checkCells = CellPicture(3, 1, 4);

    sObjSprite background; // a rotated, half transparent, tinted panel
    // These four corners are not a rectangle, so the panel is drawn skewed; no ComputeCenter call
    // follows for it.
    background.quad[0] = {8, 4};
    background.quad[1] = {88, 10};
    background.quad[2] = {84, 68};
    background.quad[3] = {4, 62};
    background.image = &panel;
    background.alpha = 160;
    background.blue = 90;

    sObjText title;
    SetRect(title, 10, 8, 76, 20);
    title.font = &font;
    title.text = "Hi there";
    title.align = 0;
    title.green = 200;

    sObjButton button;
    SetRect(button, 10, 24, 30, 14);
    button.image = &buttonCells;
    // SetListener with no listener still fills the button's cells from the picture's three
    // columns.
    button.SetListener(nullptr);
    button.state = sObjButton::kPressed;
    button.font = &font;
    button.caption = "Go";

    sObjCheck check;
    SetSquare(check, 48, 26, 10);
    check.image = &checkCells;
    check.SetListener(nullptr);
    check.SetChecked(true);
    // The frame extends framePadding pixels beyond the box on each side and is drawn at half
    // alpha.
    check.showFrame = true;
    check.framePadding = 1;
    check.frameAlpha = 128;

    sObjEditBox edit;
    SetRect(edit, 62, 26, 28, 12);
    edit.font = &font;
    edit.caretHeight = 12;
    edit.red = 40;
    edit.SetText("ab");

    sObjListbox list;
    SetRect(list, 10, 42, 60, 24);
    list.font = &font;
    list.lineHeight = 10;
    list.green = 160;
    list.selRed = 0;
    list.hoverGreen = 0;
    for (const char* line : {"one", "two", "three"})
        list.AddLine(line);
    // The second line, "two", is drawn as hovered.
    list.hoverLine = 1;

    Kiva::Graphics g = screen.Context();
    // Colourising is switched on before any Draw, as a container would do it.
    g.SetColorizeImages(true);
    for (sObj* object : std::initializer_list<sObj*>{&background, &title, &button, &check, &edit, &list})
        object->Draw(g);
    EXPECT_TRUE(Kiva::Test::MatchesGolden(screen.Image(), "scene_objects"));
}

} // namespace
