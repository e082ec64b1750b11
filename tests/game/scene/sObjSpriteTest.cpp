/*
 * Tests sObjSprite, a quad that draws the first cell of an image stretched over its corners,
 * tinted by its colour and alpha and optionally added to the screen. Also tests sObjGameSprite,
 * which reads more keys and tests pixel opacity. Init fills both from key/value properties, with
 * the last value of a repeated key winning. Colours are packed with red in the low byte.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestKit.h"
#include "game/scene/sObjGameSprite.h"
#include "game/scene/sObjSprite.h"

namespace {

using SceneTest::CellColour;
using SceneTest::CellPicture;
using SceneTest::Screen3D;
using SceneTest::SetSquare;

// The second _colObj replaces the first, leaving blue 255. An image key that names no resource
// leaves image null, and the centre is taken from the quad.
TEST(sObjSpriteTest, InitReadsTheLookAndTheLastValueWins)
{
    sObjSprite sprite;
    sprite.quad[1] = {20, 0};
    sprite.quad[2] = {20, 10};
    sprite.quad[3] = {0, 10};
    sprite.properties = {{"_colObj", "255"}, {"_iAlph", "30"},       {"_sModeDraw", "NORMAL"},
                         {"_colObj", "16711680"}, {"_keyImg", "NO_SUCH_IMAGE"}};
    sprite.Init();
    EXPECT_EQ(sprite.red, 0);
    EXPECT_EQ(sprite.blue, 255);
    EXPECT_EQ(sprite.alpha, 30);
    EXPECT_FALSE(sprite.additive);
    EXPECT_EQ(sprite.image, nullptr); // a key that names no resource
    EXPECT_FLOAT_EQ(sprite.center.x, 10);
    EXPECT_FLOAT_EQ(sprite.center.y, 5);

    sObjSprite additive;
    additive.properties = {{"_sModeDraw", "ADD"}};
    additive.Init();
    EXPECT_TRUE(additive.additive);
}

// FitToImage keeps quad[0] and resizes the quad to one cell: 40 / 4 by 20 / 2 gives 10 x 10 from
// (5.5, 7). For 25 x 9 in two columns the cell is 12.5 wide, so quad[2].x = 5.5 + 12.5 = 18.
TEST(sObjSpriteTest, FitToImageTakesOneCell)
{
    Kiva::MemoryImage picture = CellPicture(4, 2, 10); // 40 x 20
    sObjSprite sprite;
    SetSquare(sprite, 5.5f, 7, 100);
    sprite.FitToImage(); // no image: nothing
    EXPECT_FLOAT_EQ(sprite.quad[2].x, 105.5f);

    sprite.image = &picture;
    sprite.FitToImage();
    const Kiva::PointF expected[4] = {{5.5f, 7}, {15.5f, 7}, {15.5f, 17}, {5.5f, 17}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(sprite.quad[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(sprite.quad[i].y, expected[i].y) << i;
    }

    Kiva::MemoryImage odd(25, 9); // one cell: the whole image; float division otherwise
    sprite.image = &odd;
    sprite.FitToImage();
    EXPECT_FLOAT_EQ(sprite.quad[2].x, 30.5f);
    odd.numCols = 2;
    sprite.FitToImage();
    EXPECT_FLOAT_EQ(sprite.quad[2].x, 18);
}

// The picture holds two 4-pixel cells. The 16-pixel square from (8, 6) shows only cell 0, and
// nothing appears outside x 8..24.
TEST(sObjSpriteTest, DrawsTheFirstCellStretchedOntoTheQuad)
{
    Screen3D screen(40, 30);
    Kiva::MemoryImage picture = CellPicture(2, 1, 4);
    sObjSprite sprite;
    SetSquare(sprite, 8, 6, 16);
    sprite.image = &picture;
    Kiva::Graphics g = screen.Context();
    sprite.Draw(g);
    EXPECT_EQ(screen.Pixel(9, 7), CellColour(0, 0));
    EXPECT_EQ(screen.Pixel(22, 20), CellColour(0, 0)); // only cell 1, stretched
    EXPECT_EQ(screen.Pixel(7, 7), 0xFF000000u);
    EXPECT_EQ(screen.Pixel(25, 7), 0xFF000000u);
}

TEST(sObjSpriteTest, NothingWithoutImageOrWhenHidden)
{
    Screen3D screen(20, 20);
    Kiva::MemoryImage picture = CellPicture(1, 1, 4);
    sObjSprite sprite;
    SetSquare(sprite, 0, 0, 20);
    Kiva::Graphics g = screen.Context();
    sprite.Draw(g);
    sprite.image = &picture;
    sprite.SetVisible(false);
    sprite.Draw(g);
    EXPECT_EQ(screen.Pixel(10, 10), 0xFF000000u);
}

// Additive drawing sums the channels: 0x30 + 0x10, 0x20 + 0x10 and 0x10 + 0x10 give 0x40, 0x30 and
// 0x20. The draw mode must be back to 0 afterwards, or later objects would add as well.
TEST(sObjSpriteTest, AdditiveDrawLeavesNormalMode)
{
    Screen3D screen(20, 20);
    Kiva::MemoryImage picture(4, 4);
    picture.FillRect({0, 0, 4, 4}, Kiva::Color{0x30, 0x20, 0x10, 255}, 0);
    screen.Image().FillRect({0, 0, 20, 20}, Kiva::Color{0x10, 0x10, 0x10, 255}, 0);
    sObjSprite sprite;
    SetSquare(sprite, 0, 0, 20);
    sprite.image = &picture;
    sprite.additive = true;
    Kiva::Graphics g = screen.Context();
    sprite.Draw(g);
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_EQ(screen.Pixel(10, 10), 0xFF403020u);
}

// Tinting needs colorize images on the context: white multiplied by a colour with green 0 gives
// magenta. With alpha 0, the pixels drawn before are left unchanged.
TEST(sObjSpriteTest, ColourAndAlphaTintTheImage)
{
    Screen3D screen(20, 20);
    Kiva::MemoryImage picture(4, 4);
    picture.FillRect({0, 0, 4, 4}, Kiva::Color::White, 0);
    sObjSprite sprite;
    SetSquare(sprite, 0, 0, 20);
    sprite.image = &picture;
    sprite.green = 0;
    Kiva::Graphics g = screen.Context();
    g.SetColorizeImages(true);
    sprite.Draw(g);
    EXPECT_EQ(screen.Pixel(10, 10), 0xFFFF00FFu);
    sprite.alpha = 0;
    sprite.red = 0;
    sprite.Draw(g);
    EXPECT_EQ(screen.Pixel(10, 10), 0xFFFF00FFu); // alpha 0 leaves the screen as it was
}

// ReleaseImages drops the pointer, so the second call finds nothing to release.
TEST(sObjSpriteTest, ReleaseImagesForgetsTheImage)
{
    Kiva::MemoryImage picture(2, 2);
    sObjSprite sprite;
    sprite.properties = {{"_keyImg", "NOT_LOADED"}};
    sprite.image = &picture;
    sprite.ReleaseImages();
    EXPECT_EQ(sprite.image, nullptr);
    sprite.ReleaseImages(); // twice is harmless
}

// Init resets group, mirrored and vertexHit before reading keys, so values set earlier do not
// survive. Shared sprite keys such as _colObj and _sModeDraw apply as well.
TEST(sObjGameSpriteTest, InitResetsThenReadsItsKeys)
{
    sObjGameSprite item;
    item.group = 9;
    item.mirrored = true;
    item.vertexHit = true;
    item.properties = {{"_iGroup", "3"}, {"_keyText", "NO_TEXT"}, {"_colObj", "65280"}, {"_sModeDraw", "ADD"}};
    item.Init();
    EXPECT_EQ(item.group, 3);
    EXPECT_FALSE(item.mirrored);
    EXPECT_FALSE(item.vertexHit);
    EXPECT_EQ(item.text, "");
    EXPECT_EQ(item.green, 255);
    EXPECT_EQ(item.red, 0);
    EXPECT_TRUE(item.additive);
}

// Only the exact value "0" clears vertexHit; empty and non-numeric values set it.
TEST(sObjGameSpriteTest, VertexFlagSelectsTheQuadTest)
{
    struct Case {
        const char* value;
        bool vertexHit;
    };
    for (const Case& c : {Case{"0", false}, Case{"1", true}, Case{"", true}, Case{"no", true}}) {
        sObjGameSprite item;
        item.properties = {{"_iVertex", c.value}};
        item.Init();
        EXPECT_EQ(item.vertexHit, c.vertexHit) << '"' << c.value << '"';
    }
}

// Any non-zero alpha, even 1, counts as opaque. In-range coordinates are truncated, so 0.9 reads
// pixel 0 and 3.99 reads pixel 3. Negative values fail even when they would truncate to 0, as do
// NaN, x 4 and y 3. The whole image is read, ignoring numCols.
TEST(sObjGameSpriteTest, IsOpaqueAtTestsTheWholeImagesAlpha)
{
    Kiva::MemoryImage picture(4, 3);
    uint32_t* bits = picture.GetBits();
    bits[0] = 0x01000000;           // (0, 0): alpha 1
    bits[1 * 4 + 2] = 0xFF123456;   // (2, 1)
    bits[2 * 4 + 3] = 0x80FFFFFF;   // (3, 2), the last pixel
    picture.numCols = 2;            // cells do not matter
    struct Case {
        float x, y;
        bool opaque;
    };
    const Case cases[] = {{0, 0, true},      {0.9f, 0.9f, true}, {1, 0, false},   {2.5f, 1.7f, true},
                          {3, 2, true},      {4, 2, false},      {3, 3, false},   {-0.5f, 0, false},
                          {0, -0.1f, false}, {NAN, 0, false},    {3.99f, 2.99f, true}};
    for (const Case& c : cases)
        EXPECT_EQ(sObjGameSprite::IsOpaqueAt(&picture, c.x, c.y), c.opaque) << c.x << ", " << c.y;
    EXPECT_FALSE(sObjGameSprite::IsOpaqueAt(nullptr, 0, 0));
}

// After Palettize the 32-bit bits are empty, and IsOpaqueAt reads alpha from the 8-bit form
// without converting the image back. Pixel (1, 0) was never set, so its alpha is 0.
TEST(sObjGameSpriteTest, IsOpaqueAtReadsThePaletteFormInPlace)
{
    Kiva::MemoryImage picture(2, 2);
    uint32_t* bits = picture.GetBits();
    bits[0] = 0xFF00FF00;
    bits[3] = 0x40FF0000;
    ASSERT_TRUE(picture.Palettize());
    ASSERT_TRUE(picture.bits.empty());
    EXPECT_TRUE(sObjGameSprite::IsOpaqueAt(&picture, 0, 0));
    EXPECT_FALSE(sObjGameSprite::IsOpaqueAt(&picture, 1, 0));
    EXPECT_TRUE(sObjGameSprite::IsOpaqueAt(&picture, 1, 1));
    EXPECT_TRUE(picture.bits.empty()); // still in its 8-bit form
}

} // namespace
