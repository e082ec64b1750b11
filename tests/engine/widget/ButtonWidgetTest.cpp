/*
 * Drives a ButtonWidget through a WidgetTreeFixture's manager and checks both the listener calls
 * it makes and the pixels it draws. LogListener appends each callback to the fixture's shared log,
 * which tests read with TakeLog, so expected sequences list callbacks in arrival order and earlier
 * entries are discarded with a bare TakeLog call. Input goes through the manager so hit testing
 * and mouse capture apply, while drawing tests set the button's state fields directly and draw it
 * alone into a 40 x 30 MemoryImage, reading packed pixels at row * 40 + column.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/engine/graphics/FixedFont.h"
#include "WidgetTreeFixture.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/widget/ButtonListener.h"
#include "engine/widget/ButtonWidget.h"

namespace Kiva {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Writes every listener call into the fixture's log.
class LogListener : public ButtonListener {
public:
    // Holds a reference, so the log must outlive the listener; the fixture's log is built before
    // this member.
    explicit LogListener(std::vector<std::string>& sharedLog) : log(sharedLog) {}
    void OnButtonPressCount(int32_t id, int32_t count) override
    {
        Add("PressCount", id, " " + std::to_string(count));
        // The entry is logged before the base version runs, so PressCount always comes ahead of
        // anything that base call leads to.
        ButtonListener::OnButtonPressCount(id, count);
    }
    void OnButtonPress(int32_t id) override { Add("Press", id); }
    void OnButtonRelease(int32_t id) override { Add("Release", id); }
    void OnButtonHeld(int32_t id) override { Add("Held", id); }
    void OnButtonEnter(int32_t id) override { Add("Enter", id); }
    void OnButtonLeave(int32_t id) override { Add("Leave", id); }
    void OnButtonMouseMove(int32_t id, int32_t x, int32_t y) override
    {
        Add("Move", id, " " + std::to_string(x) + "," + std::to_string(y));
    }

private:
    void Add(const char* what, int32_t id, const std::string& extra = "")
    {
        // Add("Move", 7, " 5,5") gives "Move 7 5,5", the form the expected logs use.
        log.push_back(std::string(what) + " " + std::to_string(id) + extra);
    }
    std::vector<std::string>& log;
};

// A picture of one colour.
std::unique_ptr<MemoryImage> Solid(int32_t w, int32_t h, const Color& color)
{
    auto image = std::make_unique<MemoryImage>(w, h);
    image->FillRect({0, 0, w, h}, color, 0);
    return image;
}

// ToInt gives the same packed form that GetBits returns, so pixels can be compared as integers.
uint32_t Packed(const Color& color) { return color.ToInt(); }

// A button of id 7 at (10, 10), 20 x 10, in the manager.
class ButtonTest : public WidgetTreeFixture {
protected:
    // Declared before button, and members are built in declaration order, so the listener exists
    // when its address is handed to the button.
    LogListener listener{log};
    ButtonWidget button{7, &listener};

    ButtonTest()
    {
        // With bounds (10, 10, 20, 10), the point (15, 15) lies inside and (60, 60) outside, which
        // Hover and Leave rely on.
        button.SetBounds(10, 10, 20, 10);
        manager.AddChild(&button);
        Settle();
    }

    // (15, 15) is (5, 5) in the button's own coordinates, hence "Move 7 5,5" in the logs.
    void Hover() { manager.OnMouseMove(15, 15); }
    void Leave() { manager.OnMouseMove(60, 60); }

    // Draws the button alone into a cleared 40 x 30 picture at (0, 0).
    MemoryImage DrawAlone()
    {
        // A fresh picture reads 0 wherever nothing was drawn, which the tests use to tell drawn
        // pixels from untouched ones.
        MemoryImage image(40, 30);
        Graphics graphics(&image);
        button.Draw(graphics);
        return image;
    }
};

TEST_F(ButtonTest, ClickReportsEnterPressHeldReleaseAndLeave)
{
    // Each RunUpdate while the button is held and under the pointer adds one Held, so two updates
    // give two.
    Hover();
    manager.OnMouseDown(15, 15, 1);
    manager.RunUpdate();
    manager.RunUpdate();
    manager.OnMouseUp(15, 15, 1);
    Leave();
    EXPECT_THAT(TakeLog(), ElementsAre("Enter 7", "Move 7 5,5", "PressCount 7 1", "Press 7", "Held 7", "Held 7",
                                       "Release 7", "Leave 7"));
}

TEST_F(ButtonTest, DoubleClickPassesItsCount)
{
    Hover();
    TakeLog();
    // The click count given to OnMouseDown reaches the listener unchanged.
    manager.OnMouseDown(15, 15, 2);
    EXPECT_THAT(TakeLog(), ElementsAre("PressCount 7 2", "Press 7"));
}

TEST_F(ButtonTest, ReleaseIsNoClickOffTheButtonOrWithoutFocus)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the case lambdas must capture nothing and work only on the
        // manager passed in.
        void (*between)(WidgetManager&);
    };
    const Case cases[] = {
        {"dragged off the button", [](WidgetManager& m) { m.OnMouseMove(60, 60); }},
        {"application lost the focus", [](WidgetManager& m) { m.AppLostFocus(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hover();
        manager.OnMouseDown(15, 15, 1);
        c.between(manager);
        TakeLog();
        manager.OnMouseUp(60, 60, 1);
        EXPECT_THAT(TakeLog(), Not(Contains("Release 7")));
        // Focus is restored and the pointer moved off so the next case starts from the same state.
        manager.AppGainedFocus();
        Leave();
    }
}

TEST_F(ButtonTest, HeldOnlyWhileThePointerIsOverIt)
{
    Hover();
    manager.OnMouseDown(15, 15, 1);
    manager.OnMouseMove(60, 60); // still captured, no longer over it
    TakeLog();
    manager.RunUpdate();
    // Still down but not over the button, so an update reports no Held.
    EXPECT_THAT(TakeLog(), IsEmpty());
    manager.OnMouseMove(15, 15); // back over it
    TakeLog();
    manager.RunUpdate();
    EXPECT_THAT(TakeLog(), ElementsAre("Held 7"));
}

TEST_F(ButtonTest, HoverImageFadesOutOverTenUpdatesAtATenth)
{
    auto over = Solid(20, 10, Color(0, 255, 0));
    button.overImage = over.get();
    // 0.1 per update takes overAlpha from 1.0 to 0 in ten updates; the eleventh finds nothing left
    // to fade.
    button.overAlphaSpeed = 0.1;
    Hover();
    Leave();
    EXPECT_EQ(button.overAlpha, 1.0); // fades from full strength
    for (int update = 1; update <= 9; ++update) {
        Settle();
        manager.RunUpdate();
        EXPECT_GT(button.overAlpha, 0.0) << update;
        EXPECT_TRUE(button.dirty) << update;
    }
    Settle();
    manager.RunUpdate();
    EXPECT_EQ(button.overAlpha, 0.0);
    Settle();
    manager.RunUpdate();
    EXPECT_FALSE(button.dirty); // faded out: nothing more to draw
}

TEST_F(ButtonTest, HoverImageFadesInWhileOverAndDropsWithoutFadeSpeeds)
{
    auto over = Solid(20, 10, Color(0, 255, 0));
    button.overImage = over.get();
    button.overAlphaFadeInSpeed = 0.25;
    Hover();
    std::vector<double> seen;
    for (int update = 0; update < 5; ++update) {
        manager.RunUpdate();
        seen.push_back(button.overAlpha);
    }
    // Fade-in of 0.25 per update gives 0.25, 0.5, 0.75, 1.0, and stays at 1.0 after that.
    EXPECT_THAT(seen, ElementsAre(0.25, 0.5, 0.75, 1.0, 1.0));

    Leave(); // no fade-out speed: off at once
    EXPECT_EQ(button.overAlpha, 0.0);

    button.overAlphaSpeed = 0.1;
    Hover();
    Leave();
    // One update at 0.1 leaves about 0.9, so a fade-out is under way when the pointer comes back.
    manager.RunUpdate();
    button.overAlphaFadeInSpeed = 0;
    Hover(); // no fade-in speed: a fade-out in progress stops
    EXPECT_EQ(button.overAlpha, 0.0);
}

TEST_F(ButtonTest, EnteringRedrawsOnlyWhenTheLookChanges)
{
    struct Case {
        const char* name;
        bool overImage;
        Color hoverLabel;
        bool redrawn;
    };
    auto over = Solid(20, 10, Color(0, 255, 0));
    // The first case sets the hover label colour to black, the same as the normal one, so with no
    // hover image entering changes nothing that is drawn.
    const Case cases[] = {
        {"same label colours, no hover image", false, Color(0, 0, 0), false},
        {"hover label colour differs", false, Color(255, 0, 0), true},
        {"hover image", true, Color(0, 0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.overImage = c.overImage ? over.get() : nullptr;
        // Colour 1 is the label colour used while hovered, as the label test shows.
        button.SetColor(1, c.hoverLabel);
        Settle();
        Hover();
        EXPECT_EQ(button.dirty, c.redrawn);
        Leave();
    }
}

TEST_F(ButtonTest, IsPressedNeedsDownOverAndEnabled)
{
    struct Case {
        bool down, over, disabled, pressed;
    };
    // Only the first row, down and over and enabled, counts as pressed.
    const Case cases[] = {
        {true, true, false, true},   {true, false, false, false}, {false, true, false, false},
        {true, true, true, false},
    };
    // A separate button with no listener and no manager, so its fields can be set without any
    // events.
    ButtonWidget alone(1, nullptr);
    for (const Case& c : cases) {
        alone.isDown = c.down;
        alone.isOver = c.over;
        alone.disabled = c.disabled;
        EXPECT_EQ(alone.IsPressed(), c.pressed) << c.down << c.over << c.disabled;
    }
}

TEST_F(ButtonTest, DisabledButtonIsNotHitAndReportsNothing)
{
    Hover();
    TakeLog();
    button.SetDisabled(true);
    // Disabling while hovered reports Leave at once; after that the button is not hit, so down and
    // up log nothing.
    EXPECT_THAT(TakeLog(), ElementsAre("Leave 7"));
    manager.OnMouseDown(15, 15, 1);
    manager.OnMouseUp(15, 15, 1);
    EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(ButtonTest, FrameBevelRaisedAndPressed)
{
    const uint32_t dark = Packed(Color(0, 0, 0)), light = Packed(Color(255, 255, 255));
    const uint32_t inner = Packed(Color(132, 132, 132)), face = Packed(Color(212, 212, 212));
    struct Case {
        const char* name;
        bool pressed;
        uint32_t topLeft, bottomRight, innerTopLeft, innerBottomRight;
    };
    // Pressing swaps the bevel: raised has light outer top-left and dark outer bottom-right,
    // pressed the reverse, and the inner ring swaps face and grey the same way.
    const Case cases[] = {
        {"raised", false, light, dark, face, inner},
        {"pressed", true, dark, light, inner, face},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.isDown = c.pressed;
        button.isOver = c.pressed;
        MemoryImage image = DrawAlone();
        // Reads pixel (px, py) of the 40-wide picture; the button covers columns 0..19 and rows
        // 0..9.
        auto at = [&](int32_t px, int32_t py) { return image.GetBits()[py * 40 + px]; };
        EXPECT_EQ(at(5, 0), c.topLeft);
        EXPECT_EQ(at(0, 5), c.topLeft);
        EXPECT_EQ(at(5, 9), c.bottomRight);
        EXPECT_EQ(at(19, 5), c.bottomRight);
        EXPECT_EQ(at(5, 1), c.innerTopLeft);
        EXPECT_EQ(at(5, 8), c.innerBottomRight);
        EXPECT_EQ(at(18, 5), c.innerBottomRight);
        EXPECT_EQ(at(10, 5), face);
        EXPECT_EQ(at(20, 5), 0u); // nothing outside the button
    }
    button.isDown = button.isOver = false;
    // With noFrame the face pixel (10, 5) stays untouched.
    button.noFrame = true;
    MemoryImage bare = DrawAlone();
    EXPECT_EQ(bare.GetBits()[5 * 40 + 10], 0u);
}

TEST_F(ButtonTest, LabelPlacementAndColours)
{
    FixedFont font;
    button.SetFont(&font);
    button.label = "ab"; // 10 pixels wide
    button.SetColor(0, Color(1, 1, 1));
    button.SetColor(1, Color(2, 2, 2));
    // Baseline (ascent + height - ascent / 6 - 1) / 2 = (8 + 10 - 1 - 1) / 2 = 8.
    struct Case {
        const char* name;
        int32_t justify;
        bool over, down, images;
        int32_t x, y;
        Color color;
    };
    auto normal = Solid(20, 10, Color(255, 0, 0));
    const Case cases[] = {
        {"centred", 0, false, false, false, 5, 8, Color(1, 1, 1)},
        {"right", 1, false, false, false, 10, 8, Color(1, 1, 1)},
        {"left", 2, false, false, false, 0, 8, Color(1, 1, 1)},
        {"hovered", 0, true, false, false, 5, 8, Color(2, 2, 2)},
        {"pressed frame", 0, true, true, false, 6, 9, Color(2, 2, 2)},
        {"images with offsets", 0, false, false, true, 5 + 3, 8 - 2, Color(1, 1, 1)},
        {"pressed images with offsets", 0, true, true, true, 6 + 3, 9 - 2, Color(2, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.labelJustify = c.justify;
        button.isOver = c.over;
        button.isDown = c.down;
        button.buttonImage = c.images ? normal.get() : nullptr;
        button.labelOffsetX = c.images ? 3 : 0;
        button.labelOffsetY = c.images ? -2 : 0;
        // Read through the button's own font, since SetFont keeps a copy and the local font is not
        // the one drawing.
        auto& drawn = *static_cast<FixedFont*>(button.font.get())->drawn;
        drawn.clear();
        DrawAlone();
        // One draw call per DrawAlone, so the label is drawn exactly once.
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].text, "ab");
        EXPECT_EQ(drawn[0].x, c.x);
        EXPECT_EQ(drawn[0].y, c.y);
        EXPECT_EQ(drawn[0].color, c.color);
    }
    EXPECT_NE(button.font.get(), &font); // the button keeps a copy
}

TEST_F(ButtonTest, ImageModeChoosesTheStateImage)
{
    const Color red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), grey(90, 90, 90);
    auto normal = Solid(20, 10, red);
    auto over = Solid(20, 10, green);
    auto down = Solid(20, 10, blue);
    auto off = Solid(20, 10, grey);
    struct Case {
        const char* name;
        bool over, down, disabled, inverted, hasDown;
        uint32_t atOrigin, atOne;
    };
    const Case cases[] = {
        {"idle", false, false, false, false, true, Packed(red), Packed(red)},
        {"hovered", true, false, false, false, true, Packed(green), Packed(green)},
        {"down but dragged off", false, true, false, false, true, Packed(green), Packed(green)},
        {"pressed", true, true, false, false, true, Packed(blue), Packed(blue)},
        {"pressed without a down image: hover image moved by one", true, true, false, false, false, 0,
         Packed(green)},
        {"disabled", false, false, true, false, true, Packed(grey), Packed(grey)},
        {"inverted idle looks pressed", false, false, false, true, true, Packed(blue), Packed(blue)},
        {"inverted pressed looks idle", true, true, false, true, true, Packed(green), Packed(green)},
    };
    button.buttonImage = normal.get();
    button.overImage = over.get();
    button.disabledImage = off.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.downImage = c.hasDown ? down.get() : nullptr;
        button.isOver = c.over;
        button.isDown = c.down;
        button.disabled = c.disabled;
        button.inverted = c.inverted;
        MemoryImage image = DrawAlone();
        EXPECT_EQ(image.GetBits()[0], c.atOrigin);
        EXPECT_EQ(image.GetBits()[41], c.atOne);
    }
}

TEST_F(ButtonTest, CellsOfOneSheetAndColorizing)
{
    // A sheet of four 20 x 10 cells: red, green, blue, grey.
    MemoryImage sheet(80, 10);
    const Color cells[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {90, 90, 90}};
    for (int32_t i = 0; i < 4; ++i)
        sheet.FillRect({i * 20, 0, 20, 10}, cells[i], 0);
    button.buttonImage = &sheet;
    // Each rect picks a 20 x 10 cell of the sheet for its state, chosen by the same state rules as
    // separate images.
    button.normalRect = {0, 0, 20, 10};
    button.overRect = {20, 0, 20, 10};
    button.downRect = {40, 0, 20, 10};
    button.disabledRect = {60, 0, 20, 10};
    button.isOver = true;
    EXPECT_EQ(DrawAlone().GetBits()[0], Packed(cells[1]));
    button.isDown = true;
    EXPECT_EQ(DrawAlone().GetBits()[0], Packed(cells[2]));
    button.isDown = button.isOver = false;
    button.disabled = true;
    EXPECT_EQ(DrawAlone().GetBits()[0], Packed(cells[3]));
    button.disabled = false;
    EXPECT_EQ(DrawAlone().GetBits()[0], Packed(cells[0]));
    // Pixel (20, 0) lies just past the 20-wide cell, so only the cell was copied.
    EXPECT_EQ(DrawAlone().GetBits()[20], 0u); // only the cell, not the sheet

    auto white = Solid(20, 10, Color(255, 255, 255));
    button.buttonImage = white.get();
    button.normalRect = {};
    // Colorizing tints white by imageColor, so blue comes out near 255 and red and green at 0.
    button.colorizeImages = true;
    button.imageColor = Color(0, 0, 255);
    Color tinted = Color::FromPacked(DrawAlone().GetBits()[0]);
    EXPECT_EQ(tinted.red, 0);
    EXPECT_EQ(tinted.green, 0);
    EXPECT_NEAR(tinted.blue, 255, 1);
}

TEST_F(ButtonTest, HalfFadedHoverImageBlendsOverTheNormalImage)
{
    auto normal = Solid(20, 10, Color(255, 0, 0));
    auto over = Solid(20, 10, Color(0, 255, 0));
    button.buttonImage = normal.get();
    button.overImage = over.get();
    button.overAlpha = 0.5;
    Color mixed = Color::FromPacked(DrawAlone().GetBits()[0]);
    // Half of 255 is about 128 red from the normal image and 127 green from the hover image,
    // within rounding.
    EXPECT_NEAR(mixed.red, 128, 3);
    EXPECT_NEAR(mixed.green, 127, 3);
    button.drawNothing = true;
    // drawNothing leaves the picture untouched even with both images set.
    EXPECT_EQ(DrawAlone().GetBits()[0], 0u);
}

} // namespace
} // namespace Kiva
