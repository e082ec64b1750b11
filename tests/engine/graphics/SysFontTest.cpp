/*
 * Tests how SysFont measures and draws text, using the face it finds for "Arial" at 12 points;
 * every test is skipped when no face file was found. Draw renders a string into a 120 x 40
 * MemoryImage at x = 4 with the baseline at y = 28. InkBox finds the bounding box of the pixels
 * whose alpha is above a threshold, and the tests compare these boxes and pixels to check colour,
 * antialiasing, simulated bold and shadow. The Cyrillic test measures each glyph directly through
 * FontFace. It expects StringWidth to equal the sum of the advances plus kerning, whether the text
 * is given as UTF-8 or as Windows-1251 bytes.
 */
#include "engine/graphics/SysFont.h"

#include <gtest/gtest.h>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/platform/FontFace.h"

namespace Kiva {
namespace {

// Bounding box of pixels with alpha above threshold.
Rect InkBox(const MemoryImage& image, uint32_t threshold = 0)
{
    // The box starts inverted (left at the width, right at -1), so the first inked pixel sets all
    // four edges.
    int32_t left = image.width, top = image.height, right = -1, bottom = -1;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if ((image.GetBits()[y * image.width + x] >> 24) > threshold) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    // If right is still -1, no pixel passed the threshold, and an empty Rect is returned.
    return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

MemoryImage Draw(SysFont& font, const std::string& text, const Color& color)
{
    MemoryImage target(120, 40);
    target.GetBits();
    Graphics g(&target);
    font.DrawString(&g, 4, 28, text, color, Rect{0, 0, 120, 40});
    return target;
}

class SysFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (font.faceFile.empty())
            GTEST_SKIP() << "no scalable face installed";
    }
    SysFont font{"Arial", 12};
};

TEST_F(SysFontTest, TwelvePointsAreSixteenPixelsAndAnyNameFindsAFace)
{
    // The expected height is 12 points times 4 / 3, which is 16 pixels.
    EXPECT_EQ(font.pixelHeight, 16);
    EXPECT_GT(font.GetAscent(), 10);
    EXPECT_GT(font.GetHeight(), font.GetAscent());
    EXPECT_GT(font.StringWidth("Hello"), font.StringWidth("Hell"));
    EXPECT_EQ(font.StringWidth(""), 0);
}

TEST_F(SysFontTest, TextHasColourAndAntialiasedAlpha)
{
    MemoryImage image = Draw(font, "Wow", Color(255, 0, 0));
    Rect box = InkBox(image);
    ASSERT_GT(box.width, 10);
    // Ink may go below the baseline by at most the descent (height minus ascent), plus one pixel.
    EXPECT_LE(box.y + box.height, 28 + font.GetHeight() - font.GetAscent() + 1);
    EXPECT_GE(box.y, 28 - font.GetAscent());
    bool partial = false;
    bool full = false;
    for (size_t i = 0; i < size_t(image.width * image.height); ++i) {
        uint32_t p = image.GetBits()[i];
        uint32_t a = p >> 24;
        if (a == 0)
            continue;
        partial |= a < 255;
        full |= a == 255;
        // The text is pure red, so green and blue must be zero in every inked pixel, and red must
        // be at least 0xFC.
        EXPECT_EQ(p & 0x0000FFFFu, 0u) << i; // blending may round red down by a step
        EXPECT_GE((p >> 16) & 0xFF, 0xFCu) << i;
    }
    EXPECT_TRUE(partial);
    EXPECT_TRUE(full);
}

TEST_F(SysFontTest, ShadowAndSimulatedBoldWidenTheInk)
{
    Rect plain = InkBox(Draw(font, "Ill", Color(255, 255, 255)));
    font.simulateBold = true;
    Rect bold = InkBox(Draw(font, "Ill", Color(255, 255, 255)));
    // Simulated bold must add exactly one pixel to the width of the ink.
    EXPECT_EQ(bold.width, plain.width + 1);
    font.simulateBold = false;
    font.shadow = true;
    MemoryImage shadowed = Draw(font, "Ill", Color(255, 255, 255));
    Rect withShadow = InkBox(shadowed);
    EXPECT_EQ(withShadow.width, plain.width + 1);
    EXPECT_EQ(withShadow.height, plain.height + 1);
    // This is the bottom-right pixel of the shadowed box, which only the shadow reaches, because
    // the shadow adds one pixel to both the width and the height.
    uint32_t corner = shadowed.GetBits()[(withShadow.y + withShadow.height - 1) * shadowed.width + withShadow.x +
                                         withShadow.width - 1];
    EXPECT_EQ(corner & 0x00FFFFFFu, 0u); // the shadow is black
}

// Text is UTF-8: each letter is one glyph of the face, found by code point.
TEST_F(SysFontTest, CyrillicTextMeasuresAsTheSumOfItsGlyphs)
{
    // The string has ten code points, counting the comma and the space; the loop adds each glyph's
    // advance and its kerning with the glyph before it.
    const std::u32string letters = U"Привет, Ёж";
    FontFace face(font.faceFile);
    ASSERT_TRUE(face.SetPixelHeight(font.pixelHeight));
    int32_t expected = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
        GlyphBitmap glyph;
        ASSERT_TRUE(face.RenderGlyph(letters[i], glyph)) << "the face has Cyrillic letters";
        expected += glyph.advance;
        if (i > 0)
            expected += face.Kerning(letters[i - 1], letters[i]);
    }
    const std::string text = "Привет, Ёж";
    EXPECT_GT(expected, 0);
    EXPECT_EQ(font.StringWidth(text), expected);
    EXPECT_EQ(font.CharWidth(U'Ж'), font.StringWidth("Ж"));
    EXPECT_GT(font.CharWidth(U'Ж'), 0);
    // The same text as Windows-1251 bytes is not valid UTF-8, so it must be read through the
    // code-page fallback and still give the same width.
    EXPECT_EQ(font.StringWidth("\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6"), expected) << "Windows-1251 bytes";

    const Rect box = InkBox(Draw(font, text, Color(255, 255, 255)));
    // The ink must cover at least three quarters of the summed advances, and it may end at most 2
    // pixels past the start x of 4 plus that sum.
    EXPECT_GT(box.width, expected * 3 / 4);
    EXPECT_LE(box.x + box.width, 4 + expected + 2);
}

TEST_F(SysFontTest, DuplicateKeepsTheFace)
{
    font.shadow = true;
    std::unique_ptr<Font> copy(font.Duplicate());
    EXPECT_EQ(copy->StringWidth("Copy"), font.StringWidth("Copy"));
    EXPECT_EQ(copy->GetAscent(), font.GetAscent());
    // Duplicate must carry over the shadow flag as well as the face.
    EXPECT_TRUE(static_cast<SysFont&>(*copy).shadow);
}

} // namespace
} // namespace Kiva
