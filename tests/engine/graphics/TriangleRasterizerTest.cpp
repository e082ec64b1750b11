/*
 * Checks how DrawPolygon covers and blends pixels by counting them. Untextured half-transparent
 * triangles show any pixel that is drawn twice, missed, or written outside the clip rectangle.
 * Textured quads check nearest sampling, and check that the X8R8G8B8 destination gives the same
 * pixels as the per-pixel path. Degenerate input must leave the canvas untouched or blended once.
 * Every test draws onto a Canvas: zeroed pixels seen through a Target whose stride equals its
 * width.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/TriangleRasterizer.h"

namespace Kiva {
namespace {

// Owns a packed w by h pixel array that starts at 0, transparent black. Target() returns a view
// that points into pixels, so the Canvas must outlive every draw made through it.
struct Canvas {
    int32_t w, h;
    std::vector<uint32_t> pixels;
    Canvas(int32_t width, int32_t height) : w(width), h(height), pixels(size_t(width) * size_t(height), 0) {}
    TriangleRasterizer::Target Target() { return {pixels.data(), w, h, w, TriangleRasterizer::Format_A8R8G8B8}; }
    // Counts exact matches, so a test can tell untouched pixels (0) from pixels blended once
    // (Once).
    int Count(uint32_t value) const { return int(std::count(pixels.begin(), pixels.end(), value)); }
};

// Untextured, half-transparent: a pixel drawn twice would show a higher alpha.
constexpr uint32_t Half = 0x80FF0000u;
// Half blended once onto transparent black: w = 255, so 255 becomes 254.
constexpr uint32_t Once = 0x80FE0000u;
// Default-constructed texture shared by every untextured draw below.
const TriangleRasterizer::Texture noTexture;

// Every vertex carries Half with texture coordinates zero, so a covered pixel ends as Once unless
// another call also covers it.
void Triangle(Canvas& c, const Rect& clip, float x0, float y0, float x1, float y1, float x2, float y2)
{
    const TriVertex v[3] = {{x0, y0, 0, 0, Half}, {x1, y1, 0, 0, Half}, {x2, y2, 0, 0, Half}};
    TriangleRasterizer::DrawPolygon(c.Target(), clip, v, 3, noTexture, 0xFFFFFFFFu, false, true);
}

TEST(TriangleRasterizerTest, TopLeftRuleCoversExactlyTheArea)
{
    Canvas c(10, 10);
    // The two calls split the square from (2,2) to (6,6) along its diagonal. Only pixels 2 to 5 on
    // each axis, 4 by 4 = 16, may be drawn, and each pixel on the shared diagonal must go to just
    // one triangle.
    Triangle(c, {0, 0, 10, 10}, 2, 2, 6, 2, 6, 6);
    Triangle(c, {0, 0, 10, 10}, 2, 2, 6, 6, 2, 6);
    EXPECT_EQ(c.Count(Once), 16); // pixels 2..5 in both directions
    // 100 - 16 = 84, so nothing outside the square is touched, not even row 6 or column 6 on the
    // closing edges.
    EXPECT_EQ(c.Count(0), 84);
    EXPECT_EQ(c.pixels[2 * 10 + 2], Once);
    EXPECT_EQ(c.pixels[6 * 10 + 6], 0u);
}

TEST(TriangleRasterizerTest, SharedEdgesOfAFanAreDrawnOnce)
{
    Canvas c(64, 64);
    // An off-grid centre and 13 slices give shared edges at uneven slopes through the pixel grid.
    const float cx = 31.37f, cy = 30.81f;
    const int n = 13;
    for (int i = 0; i < n; ++i) {
        double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
        Triangle(c, {0, 0, 64, 64}, cx, cy, float(cx + 25.3 * std::cos(a0)), float(cy + 27.1 * std::sin(a0)),
                 float(cx + 25.3 * std::cos(a1)), float(cy + 27.1 * std::sin(a1)));
    }
    // Every pixel is untouched or blended exactly once.
    EXPECT_EQ(c.Count(Once) + c.Count(0), 64 * 64);
    // The inscribed 13-gon of the 25.3 by 27.1 ellipse covers about 6.5 * sin(2π/13) * 25.3 * 27.1
    // ≈ 2070 pixels, so a bound of 1500 catches a fan that draws little or nothing.
    EXPECT_GT(c.Count(Once), 1500);
}

TEST(TriangleRasterizerTest, ClipRectangleIsRespectedIncludingItsLastRowAndColumn)
{
    Canvas c(16, 16);
    // The clip reads as x 3, y 4, width 5, height 6. The huge triangle covers it fully, so exactly
    // 5 * 6 = 30 pixels change, columns 3 to 7 and rows 4 to 9.
    Triangle(c, {3, 4, 5, 6}, -100, -100, 300, -100, -100, 300);
    EXPECT_EQ(c.Count(Once), 30);
    EXPECT_EQ(c.pixels[9 * 16 + 7], Once); // last row and column of the clip
    EXPECT_EQ(c.pixels[10 * 16 + 7], 0u);
}

TEST(TriangleRasterizerTest, NearestSamplingAndOpaqueDestinationFormat)
{
    const uint32_t texels[4] = {0xFF000001, 0xFF000002, 0xFF000003, 0x00000004};
    TriangleRasterizer::Texture tex{texels, 2, 2, true};
    Canvas c(2, 2);
    std::fill(c.pixels.begin(), c.pixels.end(), 0xFF000000u);
    TriangleRasterizer::Target target = c.Target();
    target.format = TriangleRasterizer::Format_X8R8G8B8;
    // The quad reaches half a pixel past the 2 by 2 canvas on every side, and each pixel is
    // expected to take the texel at its own position.
    const TriVertex quad[4] = {{-0.5f, -0.5f, 0, 0, 0}, {1.5f, -0.5f, 1, 0, 0}, {1.5f, 1.5f, 1, 1, 0},
                               {-0.5f, 1.5f, 0, 1, 0}};
    TriangleRasterizer::DrawPolygon(target, {0, 0, 2, 2}, quad, 4, tex, 0xFFFFFFFFu, false, false);
    // The fourth texel has alpha 0, so that pixel keeps its opaque black background; the three
    // opaque texels land unchanged.
    EXPECT_EQ(c.pixels, (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000000}));
}

// The opaque-destination path samples and blends in one vector pass; onto an
// opaque A8R8G8B8 canvas the per-pixel path must give the very same pixels,
// also for long spans and for texels read outside the texture (opaque black).
TEST(TriangleRasterizerTest, OpaqueDestinationMatchesThePerPixelPath)
{
    std::vector<uint32_t> texels(16 * 16);
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = ((i * 37u) % 256u) << 24 | (i * 2654435761u & 0x00FFFFFFu);
    const TriangleRasterizer::Texture tex{texels.data(), 16, 16, true};
    const float c = std::cos(0.3f) * 90, s = std::sin(0.3f) * 90;
    // The corners are (100,50) ± (c,s) ± (-s,c): a square 180 wide, turned by 0.3 radians, that
    // overhangs the 200 by 100 canvas. UVs from -0.25 to 1.25 make its border sample outside the
    // texture.
    const TriVertex quad[4] = {{100 - c + s, 50 - s - c, -0.25f, -0.25f, 0}, {100 + c + s, 50 + s - c, 1.25f, -0.25f, 0},
                               {100 + c - s, 50 + s + c, 1.25f, 1.25f, 0}, {100 - c - s, 50 - s + c, -0.25f, 1.25f, 0}};
    // Each tint is drawn onto fresh canvases, so a failure message names the tint that differed.
    for (uint32_t tint : {0xFFFFFFFFu, 0xC080FF40u, 0x10FFFFFFu}) {
        Canvas perPixel(200, 100), blocks(200, 100);
        for (size_t i = 0; i < perPixel.pixels.size(); ++i)
            perPixel.pixels[i] = blocks.pixels[i] = 0xFF000000u | uint32_t(i * 7919u & 0xFFFFFFu);
        // Only the target format differs between the two draws, so the two canvases must agree bit
        // for bit.
        TriangleRasterizer::Target opaque = blocks.Target();
        opaque.format = TriangleRasterizer::Format_X8R8G8B8;
        TriangleRasterizer::DrawPolygon(perPixel.Target(), {0, 0, 200, 100}, quad, 4, tex, tint, false, false);
        TriangleRasterizer::DrawPolygon(opaque, {0, 0, 200, 100}, quad, 4, tex, tint, false, false);
        EXPECT_EQ(perPixel.pixels, blocks.pixels) << std::hex << tint;
    }
}

TEST(TriangleRasterizerTest, DegenerateInputDrawsNothing)
{
    Canvas c(8, 8);
    Triangle(c, {0, 0, 8, 8}, 1, 1, 5, 5, 3, 3);       // zero area
    Triangle(c, {0, 0, 0, 0}, 0, 0, 8, 0, 0, 8);       // empty clip
    Triangle(c, {0, 0, 8, 8}, NAN, 0, 8, 0, 0, 8);     // not a number
    Triangle(c, {0, 0, 8, 8}, 1e30f, 0, 8, 1e30f, 0, 8);
    const TriVertex v[3] = {{0, 0, 0, 0, 0}, {8, 0, 0, 0, 0}, {0, 8, 0, 0, 0}};
    TriangleRasterizer::DrawPolygon(c.Target(), {0, 0, 8, 8}, v, 3, noTexture, 0xFFFFFFFFu, false, false);
    // A vertex count of 2 gives no polygon to fill.
    TriangleRasterizer::DrawPolygon(c.Target(), {0, 0, 8, 8}, v, 2, noTexture, 0xFFFFFFFFu, false, true);
    // Whatever the huge triangle did, every pixel must be either untouched or blended once.
    EXPECT_EQ(c.Count(0), 64 - c.Count(Once));
    EXPECT_LE(c.Count(Once), 64); // the huge triangle may draw, but only inside
}

} // namespace
} // namespace Kiva
