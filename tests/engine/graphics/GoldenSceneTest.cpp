// Small scenes drawn headless and compared with checked-in expected images.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GoldenImage.h"
#include "TestPictures.h"
#include "engine/graphics/Graphics.h"

namespace Kiva {
namespace {

using Test::Background;
using Test::MatchesGolden;
using Test::Sprite;

TEST(GoldenSceneTest, BlitModesTintsAndClipEdges)
{
    MemoryImage screen = Background(64, 48);
    // Forces both transparency flags off; forced flags are not recomputed when drawing later
    // changes the pixels.
    screen.SetImageMode(false, false);
    MemoryImage translucent(64, 48); // a destination with alpha of its own
    // Alpha 100 keeps every destination pixel partly transparent, so the blits go through the
    // general-destination blend.
    translucent.FillRect({0, 0, 64, 48}, Color(40, 80, 120, 100), 0);
    MemoryImage sprite = Sprite();
    // The same drawing goes to both destinations, so the two expected images differ only in how
    // destination alpha blends.
    for (MemoryImage* dest : {&screen, &translucent}) {
        Graphics g(dest);
        g.DrawImage(&sprite, 2, 2);
        g.DrawImage(&sprite, -6, 30);  // clipped left
        g.DrawImage(&sprite, 56, -5);  // clipped right and top
        // With colourizing on, the current colour becomes the blit tint instead of white.
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 128, 0, 200));
        g.DrawImage(&sprite, 20, 2);
        // Mode 1 is additive: the next draw is tinted and additive, and the one after it is
        // additive and untinted.
        g.SetDrawMode(1);
        g.DrawImage(&sprite, 38, 2);
        g.SetColorizeImages(false);
        g.DrawImage(&sprite, 20, 22);
        g.SetDrawMode(0);
        g.DrawImageMirror(&sprite, 38, 22, {0, 0, 16, 16});
        // The clip ends at x 14, so the mirrored sprite spanning 4 to 20 loses its six rightmost
        // destination columns, which hold the source's leftmost; the image bottom at 48 also cuts
        // its last four rows.
        g.ClipRect(0, 20, 14, 28);
        g.DrawImageMirror(&sprite, 4, 36, {0, 0, 16, 16}); // clipped on the mirrored side
    }
    EXPECT_TRUE(MatchesGolden(screen, "blit_modes_opaque"));
    EXPECT_TRUE(MatchesGolden(translucent, "blit_modes_translucent"));
}

TEST(GoldenSceneTest, RotatedAndSubPixelImages)
{
    MemoryImage screen = Background(64, 64);
    screen.SetImageMode(false, false);
    MemoryImage sprite = Sprite();
    Graphics g(&screen);
    g.DrawImageRotatedF(&sprite, 4, 4, 0.5, 8, 8);
    g.DrawImageRotatedF(&sprite, 30, 4, -2.0, 0, 0);
    g.DrawImageF(&sprite, 4.5f, 40.25f);
    g.SetDrawMode(1);
    g.DrawImageRotatedF(&sprite, 40, 40, 3.14159265 / 4, 8, 8);
    g.SetDrawMode(0);
    // The clip covers 20 to 40 on x and 30 to 50 on y, and the sprite drawn at (18, 28) overhangs
    // its top-left corner.
    g.ClipRect(20, 30, 20, 20);
    g.DrawImageRotatedF(&sprite, 18, 28, 1.0, 8, 8); // clipped
    EXPECT_TRUE(MatchesGolden(screen, "rotated"));
}

TEST(GoldenSceneTest, StretchedImages)
{
    MemoryImage screen = Background(64, 48);
    screen.SetImageMode(false, false);
    MemoryImage sprite = Sprite();
    Graphics g(&screen);
    // The destination rectangle comes first, then the source: the 16 by 16 sprite grows to 30 by
    // 20.
    g.DrawImage(&sprite, {2, 2, 30, 20}, {0, 0, 16, 16});   // grow, filtered
    g.DrawImage(&sprite, {36, 2, 9, 7}, {0, 0, 16, 16});    // shrink, filtered
    g.SetFastStretch(true);
    g.DrawImage(&sprite, {2, 26, 30, 20}, {0, 0, 16, 16});  // grow, nearest
    g.SetFastStretch(false);
    g.DrawImageMirror(&sprite, {36, 26, 24, 18}, {0, 0, 16, 16}, true);
    // A scale of 1.5 about the origin multiplies positions and sizes, so the 8 by 8 sub-rectangle
    // at (30, 8) covers 12 by 12 pixels from (45, 12).
    g.SetScale(1.5f, 1.5f, 0, 0);
    g.DrawImage(&sprite, 30, 8, {4, 4, 8, 8});
    EXPECT_TRUE(MatchesGolden(screen, "stretched"));
}

TEST(GoldenSceneTest, MatrixAndTriangles)
{
    MemoryImage screen = Background(64, 64);
    screen.SetImageMode(false, false);
    MemoryImage sprite = Sprite();
    Graphics g(&screen);
    Transform t;
    t.RotateRad(0.7f);
    t.Scale(1.5f, 0.75f); // rotation then scale: a full matrix
    g.DrawImageTransformF(&sprite, t, 20, 20);
    g.SetLinearBlend(true);
    g.DrawImageMatrix(&sprite, t.GetMatrix(), {0, 0, 16, 16}, 46, 20);
    // The first triangle is drawn without a texture and has a different colour at each corner; the
    // second samples the sprite.
    const TriVertex tris[2][3] = {
        {{4, 36, 0, 0, 0xFFFF0000}, {30, 40, 1, 0, 0xFF00FF00}, {10, 62, 0, 1, 0x800000FF}},
        {{34, 36, 0, 0, 0}, {62, 36, 1, 0, 0}, {48, 62, 0.5f, 1, 0}},
    };
    // Called on the image itself with the whole screen as the clip, so the drawing context is
    // bypassed.
    screen.BltTrianglesTex(nullptr, tris, 1, {0, 0, 64, 64}, Color::White, 0, 0, 0, false);
    screen.BltTrianglesTex(&sprite, tris + 1, 1, {0, 0, 64, 64}, Color(255, 255, 255, 160), 0, 0, 0, false);
    EXPECT_TRUE(MatchesGolden(screen, "matrix_triangles"));
}

TEST(GoldenSceneTest, LinesRectanglesAndPolygons)
{
    MemoryImage screen = Background(48, 48);
    screen.SetImageMode(false, false);
    Graphics g(&screen);
    g.SetColor(Color(255, 255, 255));
    g.DrawLine(1, 1, 40, 12);
    g.DrawLine(3, 46, 12, 2);
    g.SetColor(Color(255, 255, 0, 128));
    g.DrawLineAA(2, 20, 45, 30);
    g.SetColor(Color(0, 0, 0, 200));
    g.DrawRect(20, 14, 10, 6);
    g.DrawRect(40, 40, 20, 20); // partly outside: four clipped fills
    g.SetColor(Color(255, 0, 128, 160));
    // The points are listed in pentagram order, so the edges cross each other.
    const Point star[5] = {{24, 24}, {30, 44}, {14, 32}, {34, 32}, {18, 44}};
    g.PolyFill(star, 5);
    g.SetColor(Color(0, 255, 255, 255));
    g.SetDrawMode(1);
    g.DrawLine(47, 0, 0, 47);
    EXPECT_TRUE(MatchesGolden(screen, "lines_polygons"));
}

// Draws every character but the space as a 5 x 8 block above the baseline,
// through the drawing context so translation and clipping apply.
class BlockFont : public Font {
public:
    // Ascent 8 equals the block height, so each block spans from y - 8 down to the baseline.
    BlockFont()
    {
        ascent = 8;
        height = 10;
        lineSpacingOffset = 1;
    }
    // Six pixels per character: a 5-pixel block and a 1-pixel gap.
    int32_t StringWidth(const std::string& s) override { return int32_t(s.size()) * 6; }
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& s, const Color& color,
                    const Rect& clipRect) override
    {
        // Works on a copy so that the clip and colour set here do not leak into the caller's
        // context.
        Graphics blocks(*g);
        blocks.clipRect = clipRect;
        blocks.SetColor(color);
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] != ' ')
                blocks.FillRect(x + int32_t(i) * 6, y - ascent, 5, 8);
    }
    Font* Duplicate() override { return new BlockFont(*this); }
};

TEST(GoldenSceneTest, NinePartBoxAndClippedColouredText)
{
    MemoryImage screen = Background(96, 64);
    screen.SetImageMode(false, false);
    MemoryImage sprite = Sprite();
    BlockFont font;
    Graphics g(&screen);
    g.DrawImageBox(&sprite, {2, 2, 40, 30});
    g.DrawImageBox(&sprite, {4, 36, 9, 9}, {0, 0, 16, 16}); // smaller than its corners
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255, 220));
    g.Translate(44, 0);
    // After the translation of 44, the clip covers x 44 to 94 and y 0 to 45.
    g.ClipRect(0, 0, 50, 45);
    // Mixes a colour code, a return to the earlier colour through ^oldclr!, an escaped caret and a
    // newline, wrapped into 48 pixels.
    g.WriteWordWrapped({2, 2, 48, 60}, "ab ^FF4000!cde fg^oldclr!h\nij ^^ klmnopqrstu vw", -1, -1);
    g.SetColor(Color(0, 0, 0));
    // Centred in 40 pixels, the 18-pixel string starts at screen x 11 once the translation is
    // undone, with blocks on rows 48 to 55, so it lies outside the clip set above.
    g.WriteString("xyz", -44, 56, 40, 0);
    EXPECT_TRUE(MatchesGolden(screen, "box_text"));
}

} // namespace
} // namespace Kiva
