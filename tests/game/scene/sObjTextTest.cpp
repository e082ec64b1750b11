/*
 * Tests sObjText, which draws its text word-wrapped to the quad's width with a named font, left-
 * or right-justified. It reads the font, alignment, line spacing, colour and alpha from
 * properties. Fonts are found by name through the SceneFonts registry, so SetUp registers two
 * fonts and TearDown clears them for the next test.
 */
#include <gtest/gtest.h>

#include "SceneTestKit.h"
#include "game/scene/SceneFonts.h"
#include "game/scene/sObjText.h"

namespace {

using SceneTest::BlockFont;
using SceneTest::Screen3D;

class sObjTextTest : public ::testing::Test {
protected:
    // The fractional corners show truncation: text starts at (int)4.7 = 4, and the width is
    // (int)(64.9 - 4.7) = 60.
    void SetUp() override
    {
        SceneFonts::Register("FONT_GENERAL", &general);
        SceneFonts::Register("FONT_STAGE", &stage);
        text.quad[0] = {4.7f, 10.2f};
        text.quad[1] = {64.9f, 10.2f};
        text.quad[2] = {64.9f, 40};
        text.quad[3] = {4.7f, 40};
    }
    void TearDown() override { SceneFonts::Clear(); }

    BlockFont general, stage;
    sObjText text;
};

// Both the font pointer and fontName follow the last _sFont, and colour 65535 gives red and green.
// Without these keys, align and lineSpacing stay -1. A missing font name leaves font null even
// after a name that was found.
TEST_F(sObjTextTest, InitReadsKeysAndTheLastFontNameDecides)
{
    text.properties = {{"_sFont", "FONT_GENERAL"}, {"_iAlign", "1"},      {"_iLineSpacing", "14"},
                       {"_colObj", "65535"},       {"_iAlph", "128"},     {"_keyText", "NO_TEXT"},
                       {"_sFont", "FONT_STAGE"}};
    text.Init();
    EXPECT_EQ(text.font, &stage);
    EXPECT_EQ(text.fontName, "FONT_STAGE");
    EXPECT_EQ(text.align, 1);
    EXPECT_EQ(text.lineSpacing, 14);
    EXPECT_EQ(text.red, 255);
    EXPECT_EQ(text.green, 255);
    EXPECT_EQ(text.blue, 0);
    EXPECT_EQ(text.alpha, 128);
    EXPECT_EQ(text.text, "");
    EXPECT_FLOAT_EQ(text.center.x, 0); // the centre is not computed

    sObjText unnamed;
    unnamed.properties = {{"_sFont", "FONT_GENERAL"}, {"_sFont", "FONT_MISSING"}};
    unnamed.Init();
    EXPECT_EQ(unnamed.font, nullptr);
    EXPECT_EQ(unnamed.align, -1);
    EXPECT_EQ(unnamed.lineSpacing, -1);
}

// The first baseline is (int)10.2 plus the font's ascent of 8. Right alignment makes "ab cd", 5
// glyphs, end at 64. Draw also leaves its font set on the context. Seventeen glyphs are 102
// pixels, more than 60, so the text wraps at the space onto two lines lineSpacing apart.
TEST_F(sObjTextTest, DrawsWordWrappedInTheQuadWithItsJustification)
{
    text.font = &general;
    text.text = "ab cd";
    text.red = 0;
    text.alpha = 200;
    Screen3D screen(80, 60);
    Kiva::Graphics g = screen.Context();
    text.Draw(g);
    ASSERT_EQ(general.drawn.size(), 1u);
    EXPECT_EQ(general.drawn[0].x, 4);        // (int)x0, left justified
    EXPECT_EQ(general.drawn[0].y, 10 + 8);   // (int)y0 + ascent
    EXPECT_EQ(general.drawn[0].color, (Kiva::Color{0, 255, 255, 200}));
    EXPECT_EQ(g.GetFont(), &general);

    general.drawn.clear();
    text.align = 1; // right: the line ends at (int)x0 + (int)(x1 - x0) = 64
    text.Draw(g);
    ASSERT_EQ(general.drawn.size(), 1u);
    EXPECT_EQ(general.drawn[0].x, 64 - 5 * BlockFont::kAdvance);

    general.drawn.clear();
    text.text = "abcdefgh ijklmnop"; // too wide for 60 pixels: two lines, 12 apart
    text.align = -1;
    text.lineSpacing = 12;
    text.Draw(g);
    ASSERT_EQ(general.drawn.size(), 2u);
    EXPECT_EQ(general.drawn[1].y - general.drawn[0].y, 12);
    EXPECT_NE(screen.Pixel(5, 12), 0xFF000000u); // the block font's first bar
}

// Draw does nothing when the font is null, the text is empty or the object is hidden.
TEST_F(sObjTextTest, NothingWithoutTextFontOrVisibility)
{
    Screen3D screen(80, 60);
    Kiva::Graphics g = screen.Context();
    text.text = "hidden";
    text.Draw(g); // no font
    text.font = &general;
    text.text.clear();
    text.Draw(g); // empty text
    text.text = "hidden";
    text.SetVisible(false);
    text.Draw(g);
    EXPECT_TRUE(general.drawn.empty());
}

} // namespace
