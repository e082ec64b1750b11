/*
 * Unit tests for the Graphics drawing context. Many draw into RecordingImage, which logs each call
 * Graphics makes on its destination with its rectangles and tint, so the tests can check how
 * translation, clipping, scale, cels, mirroring and transforms are resolved before any pixel is
 * touched. Text tests use FixedFont, whose strings measure 5 pixels per character and whose drawn
 * segments are kept for inspection. The remaining tests cover the state stack, fill rules,
 * degenerate input against a real MemoryImage, and when a Transform stays simple.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "tests/engine/graphics/FixedFont.h"

namespace Kiva {
namespace {

// Records what the drawing context hands to its destination.
class RecordingImage : public Image {
public:
    // One recorded call: a holds the destination position as {x, y, 0, 0}, or the destination
    // rectangle, or for BltF the clip; b holds the source rectangle; fx and fy are set only by
    // BltF.
    struct Call {
        std::string op;
        Rect a, b;
        Color color;
        float fx = 0, fy = 0;
    };
    std::vector<Call> calls;
    // Vertices of the latest triangle strip, replaced on each call.
    std::vector<Vertex3D> strip;

    RecordingImage(int32_t w, int32_t h)
    {
        width = w;
        height = h;
    }
    void FillRect(const Rect& r, const Color& c, int32_t) override { calls.push_back({"FillRect", r, {}, c}); }
    void Blt(Image*, int32_t x, int32_t y, const Rect& src, const Color& c, int32_t) override
    {
        calls.push_back({"Blt", {x, y, 0, 0}, src, c});
    }
    void BltMirror(Image*, int32_t x, int32_t y, const Rect& src, const Color& c, int32_t) override
    {
        calls.push_back({"BltMirror", {x, y, 0, 0}, src, c});
    }
    void StretchBlt(Image*, const Rect& dest, const Rect& src, const Rect&, const Color& c, int32_t, bool) override
    {
        calls.push_back({"StretchBlt", dest, src, c});
    }
    void BltF(Image*, float x, float y, const Rect& src, const Rect& clip, const Color& c, int32_t) override
    {
        calls.push_back({"BltF", clip, src, c, x, y});
    }
    void DrawTriangleStrip3D(Image*, Image*, const Vertex3D* v, int32_t count, const Rect&, const Color&, int32_t,
                             float, float, bool, bool repeat) override
    {
        // A strip of count triangles has count + 2 vertices, so a quad arrives with count 2 and
        // four vertices.
        strip.assign(v, v + count + 2);
        calls.push_back({repeat ? "StripRepeat" : "Strip", {}, {}, {}});
    }
};

TEST(GraphicsTest, StateStack)
{
    MemoryImage image(10, 10);
    Graphics g(&image);
    g.PopState(); // empty: nothing happens
    EXPECT_EQ(g.color, Color(0, 0, 0, 255));
    g.SetColor(Color::White);
    g.PushState();
    g.SetColor(Color(1, 2, 3));
    g.Translate(4, 5);
    // Copies the current state, colour included, but none of the pushed states.
    Graphics copy(g);
    g.PopState();
    EXPECT_EQ(g.color, Color::White);
    EXPECT_EQ(g.translateX, 0);
    EXPECT_EQ(copy.color, Color(1, 2, 3));
    copy.PopState(); // the copy starts with an empty stack
    EXPECT_EQ(copy.color, Color(1, 2, 3));
    // The arguments run alpha, red, green, blue, while Color takes red, green, blue, alpha.
    g.SetColorArgb(10, 20, 30, 40);
    EXPECT_EQ(g.color, Color(20, 30, 40, 10));
    // Create returns a heap-allocated context with the same colour, owned here by the unique_ptr.
    std::unique_ptr<Graphics> heap(g.Create());
    EXPECT_EQ(heap->color, g.color);
}

TEST(GraphicsTest, ClipRectOnlyShrinksAndIsTranslated)
{
    MemoryImage image(100, 50);
    Graphics g(&image);
    EXPECT_EQ(g.clipRect, (Rect{0, 0, 100, 50}));
    g.Translate(10, 5);
    // The request is translated to (10, 5, 200, 20) and intersected with the 100 by 50 image,
    // which gives (10, 5, 90, 20).
    g.ClipRect(0, 0, 200, 20);
    EXPECT_EQ(g.clipRect, (Rect{10, 5, 90, 20}));
    // Translated to (-40, -45, 10, 10), this does not overlap the current clip, so the clip
    // collapses to an all-zero rectangle.
    g.ClipRect(-50, -50, 10, 10);
    EXPECT_EQ(g.clipRect, (Rect{0, 0, 0, 0}));
    // Clearing restores the whole image, not the clip that was in place before the last call.
    g.ClearClipRect();
    EXPECT_EQ(g.clipRect, (Rect{0, 0, 100, 50}));
}

TEST(GraphicsTest, NullImageMeasuresOnly)
{
    Graphics g(nullptr);
    FixedFont font;
    g.SetFont(&font);
    // With no image, WriteString still measures: three characters at 5 pixels each.
    EXPECT_EQ(g.WriteString("abc", 0, 0), 15);
    g.FillRect(0, 0, 10, 10);
    g.DrawImage(nullptr, 0, 0);
    EXPECT_EQ(font.drawn->size(), 1u); // text drawing goes to the font, which draws nothing here
}

TEST(GraphicsTest, FillAndClearRules)
{
    MemoryImage image(4, 4);
    image.FillRect({0, 0, 4, 4}, Color(9, 9, 9), 0);
    Graphics g(&image);
    g.SetColor(Color(255, 0, 0, 0));
    g.FillRect(0, 0, 4, 4); // alpha 0: nothing
    EXPECT_EQ(image.GetBits()[0], 0xFF090909u);
    g.ClearRect(1, 1, 1, 1); // not gated by alpha
    // Index 5 is (1, 1) in the 4-wide image; clearing writes zero, alpha included.
    EXPECT_EQ(image.GetBits()[5], 0u);
}

TEST(GraphicsTest, DrawRectCoversElevenByElevenOutlineInsideOrClipped)
{
    for (bool clipped : {false, true}) {
        MemoryImage image(20, 20);
        Graphics g(&image);
        g.SetColor(Color::White);
        if (clipped)
            g.ClipRect(0, 0, 10, 20); // cuts the right edge off
        // The outline includes x 10 and y 10: four edges of 10 pixels, 40 in all. Clipped to x <
        // 10, the 11-pixel right edge goes, which leaves top 10, bottom 10 and 9 on the left
        // between the corners.
        g.DrawRect(0, 0, 10, 10);
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                count += image.GetBits()[y * 20 + x] != 0;
        EXPECT_EQ(count, clipped ? 10 + 10 + 9 : 40);
        // (10, 10) is the bottom-right corner, which is drawn only when the right edge survives.
        EXPECT_EQ(image.GetBits()[10 * 20 + 10] != 0, !clipped);
    }
}

TEST(GraphicsTest, DrawImageTranslatesClipsAndTints)
{
    RecordingImage dest(100, 100);
    MemoryImage image(20, 10);
    Graphics g(&dest);
    g.Translate(-5, 3);
    g.ClipRect(0, 0, 50, 50); // (-5, 3) .. (45, 53) -> (0, 3, 45, 50)
    // At translated (-3, 3), the 20-wide image loses 3 columns to the clip, so it lands at (0, 3)
    // with source (3, 0, 17, 10); without colourizing the tint is white.
    g.DrawImage(&image, 2, 0);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].a, (Rect{0, 3, 0, 0}));
    EXPECT_EQ(dest.calls[0].b, (Rect{3, 0, 17, 10}));
    EXPECT_EQ(dest.calls[0].color, Color::White);
    g.SetColor(Color(1, 2, 3, 4));
    g.SetColorizeImages(true);
    // (10, 10) translates to (5, 13), and with colourizing on the current colour becomes the tint.
    g.DrawImage(&image, 10, 10, Rect{5, 5, 5, 5});
    EXPECT_EQ(dest.calls[1].a, (Rect{5, 13, 0, 0}));
    EXPECT_EQ(dest.calls[1].b, (Rect{5, 5, 5, 5}));
    EXPECT_EQ(dest.calls[1].color, Color(1, 2, 3, 4));
    // The source rectangle ends at 21 in a 20-wide image and is rejected whole, not trimmed.
    g.DrawImage(&image, 0, 0, Rect{16, 0, 5, 5}); // outside the image: nothing
    g.DrawImage(&image, 200, 0);                  // outside the clip: nothing
    EXPECT_EQ(dest.calls.size(), 2u);
}

TEST(GraphicsTest, ScaledDrawImageStretchesAboutTheOrigin)
{
    RecordingImage dest(100, 100);
    MemoryImage image(5, 5);
    Graphics g(&dest);
    g.SetScale(2, 2, 0, 0);
    // Position and size both double, so x 3 becomes 6 and width 5 becomes 10; scaled drawing goes
    // through StretchBlt.
    g.DrawImage(&image, 3, 0, Rect{0, 0, 5, 5});
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "StretchBlt");
    EXPECT_EQ(dest.calls[0].a, (Rect{6, 0, 10, 10})); // covers x 6 to 15
}

TEST(GraphicsTest, CelsMirrorsAndFloatPositions)
{
    RecordingImage dest(100, 100);
    MemoryImage image(30, 20);
    image.numCols = 3;
    image.numRows = 2;
    Graphics g(&dest);
    // The 30 by 20 sheet in 3 columns and 2 rows has 10 by 10 cels; cel 4 is row 4 / 3 = 1 and
    // column 4 % 3 = 1.
    g.DrawImageCel(&image, 0, 0, 4); // row 1, column 1
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].b, (Rect{10, 10, 10, 10}));
    g.DrawImageCel(&image, 0, 0, 6);  // = numRows * numCols
    g.DrawImageCel(&image, 0, 0, -1);
    // Column 3 with row 0 is past the last of three columns.
    g.DrawImageCel(&image, 0, 0, 3, 0);
    EXPECT_EQ(dest.calls.size(), 1u);

    g.ClipRect(0, 0, 7, 100);
    // Drawn from x 2, the 10 columns reach 12 and the clip keeps 2 to 7. Because the image is
    // mirrored, destination x 2 shows source column 9, so the cut columns are source 0 to 4.
    g.DrawImageMirror(&image, 2, 0, Rect{0, 0, 10, 10}); // 5 columns clipped off the right
    ASSERT_EQ(dest.calls.size(), 2u);
    EXPECT_EQ(dest.calls[1].op, "BltMirror");
    EXPECT_EQ(dest.calls[1].b, (Rect{5, 0, 5, 10})); // the mirrored side loses them

    g.Translate(1, 1);
    // The translation (1, 1) is added to the float position; column 2, row 1 selects source (20,
    // 10).
    g.DrawImageCelF(&image, 2.5f, 3.25f, 2, 1, false);
    EXPECT_EQ(dest.calls[2].op, "BltF");
    EXPECT_FLOAT_EQ(dest.calls[2].fx, 3.5f);
    EXPECT_FLOAT_EQ(dest.calls[2].fy, 4.25f);
    EXPECT_EQ(dest.calls[2].b, (Rect{20, 10, 10, 10}));
}

TEST(GraphicsTest, TransformPicksTheSimplestDrawing)
{
    RecordingImage dest(100, 100);
    MemoryImage image(10, 10);
    Graphics g(&dest);
    Transform mirror;
    mirror.Scale(-1, 1);
    // The position is the image centre, so the 10 by 10 image starts at (15, 15); a pure mirror
    // uses BltMirror.
    g.DrawImageTransform(&image, mirror, 20, 20);
    Transform scale;
    scale.Scale(2, 3);
    // Scaled to 20 by 30 about the centre (20, 20), the destination starts at (10, 5).
    g.DrawImageTransform(&image, scale, 20, 20);
    Transform none;
    // The identity needs neither stretch nor mirror and falls back to a plain Blt.
    g.DrawImageTransform(&image, none, 20, 20);
    ASSERT_EQ(dest.calls.size(), 3u);
    EXPECT_EQ(dest.calls[0].op, "BltMirror");
    EXPECT_EQ(dest.calls[0].a, (Rect{15, 15, 0, 0}));
    EXPECT_EQ(dest.calls[1].op, "StretchBlt");
    EXPECT_EQ(dest.calls[1].a, (Rect{10, 5, 20, 30}));
    EXPECT_EQ(dest.calls[2].op, "Blt");
    EXPECT_EQ(dest.calls[2].a, (Rect{15, 15, 0, 0}));
}

TEST(GraphicsTest, DegenerateInputDrawsNothing)
{
    MemoryImage dest(16, 16);
    dest.FillRect({0, 0, 16, 16}, Color(1, 2, 3), 0);
    const std::vector<uint32_t> before = dest.bits;
    MemoryImage image(8, 8);
    image.FillRect({0, 0, 8, 8}, Color::White, 0);
    // The extremes of int32_t; a position plus a size built from them does not fit in 32 bits.
    constexpr int32_t big = 2147483647, small = -2147483647 - 1;
    Graphics g(&dest);
    FixedFont font;
    g.SetColor(Color::White);
    for (int pass = 0; pass < 2; ++pass) {
        g.DrawImage(nullptr, 0, 0);
        g.DrawImage(&image, big, big);
        g.DrawImage(&image, small, 0, Rect{0, 0, 8, 8});
        g.DrawImage(&image, 0, 0, Rect{big, 0, 8, 8});
        // A source rectangle that starts left of the image is rejected, not trimmed.
        g.DrawImage(&image, 0, 0, Rect{-4, 0, 8, 8});
        g.DrawImage(&image, Rect{small, 0, big, 5}, Rect{0, 0, 8, 8});
        g.DrawImageMirror(&image, big - 2, 0, Rect{0, 0, 8, 8});
        g.DrawImageF(&image, 1e30f, -1e30f);
        g.DrawImageRotatedF(&image, NAN, 0, 1.0, 0, 0);
        g.DrawImageBox(&image, Rect{small, small, big, big});
        g.DrawImageBox(&image, Rect{0, 0, -5, -5});
        g.DrawImageBox(&image, Rect{0, 0, 8, 8}, Rect{0, 0, 0, 8});
        g.DrawImageCel(&image, 0, 0, big);
        g.FillRect(big, big, big, big);
        g.FillRect(0, 0, -5, 10);
        g.DrawRect(big - 3, 0, big, 5);
        g.DrawLine(small, small, big, small);
        g.DrawLineAA(big, 0, big, 0);
        const Point far[3] = {{big, big}, {big - 10, big}, {big, big - 10}};
        g.PolyFill(far, 3);
        g.PolyFill(far, 2);
        g.PolyFill(nullptr, 5);
        g.DrawString("", 0, 0);
        g.WriteString("^^^", big, 0);
        g.WriteWordWrapped({0, 0, -10, 10}, "");
        g.SetFont(&font);
        EXPECT_EQ(g.WriteString("", 0, 0), 0);
        g.WriteString("abc", big, big, big, 0);
        g.WriteWordWrapped({big, big, 0, 0}, "a b");
        // Second pass: translated far away with a collapsed clip.
        g.Translate(big, small);
        g.ClipRect(0, 0, 5, 5);
    }
    EXPECT_EQ(dest.bits, before);
    EXPECT_TRUE(dest.GuardIntact());
}

TEST(TransformTest, SimpleUntilItCannotBe)
{
    Transform t;
    // A scale on its own keeps the transform simple but flags it as scaled.
    t.Scale(2, 3);
    EXPECT_FALSE(t.complex);
    EXPECT_TRUE(t.hasScale);
    t.RotateRad(1.0f); // rotation after scale: full matrix
    EXPECT_TRUE(t.complex);
    float x, y;
    // (1, 0) scales to (2, 0), and the 1-radian rotation then takes it to (2 cos 1, -2 sin 1).
    t.GetMatrix().TransformPoint(1, 0, x, y);
    EXPECT_NEAR(x, 2 * std::cos(1.0f), 1e-5);
    EXPECT_NEAR(y, -2 * std::sin(1.0f), 1e-5);

    Transform r;
    r.RotateRad(0.5f);
    // Consecutive rotations add up to 0.75 radians and stay simple.
    r.RotateRad(0.25f);
    EXPECT_FALSE(r.complex);
    EXPECT_FLOAT_EQ(r.rotation, 0.75f);
    Transform flip;
    flip.Scale(-1, 1);
    EXPECT_FALSE(flip.complex);
    flip.Scale(-1, 1); // a second mirror is no longer the mirror case
    EXPECT_TRUE(flip.complex);
    float fx, fy;
    // The two mirrors cancel, so the matrix maps (3, 4) to itself.
    flip.GetMatrix().TransformPoint(3, 4, fx, fy);
    EXPECT_FLOAT_EQ(fx, 3);
    EXPECT_FLOAT_EQ(fy, 4);
    Transform negative;
    // A negative scale other than a plain -1, 1 mirror needs the full matrix.
    negative.Scale(-2, 1);
    EXPECT_TRUE(negative.complex);
}

TEST(GraphicsTest, WriteStringColourCodes)
{
    struct Case {
        const char* text;
        std::vector<std::string> segments;
        int32_t width;
        Color finalColor;
    };
    const Color start(10, 20, 30, 200);
    // A code is a caret, six hex digits and one more character, which is swallowed; widths count
    // only drawn characters at 5 pixels each, so ab plus cd gives 20.
    const Case cases[] = {
        {"ab^FF0000Xcd", {"ab", "cd"}, 20, Color(255, 0, 0, 200)},
        {"a^^b", {"a^b"}, 15, start},
        {"ab^ff00", {"ab"}, 10, start},              // code cut short: stop, colour unchanged
        {"^00ff00!x^oldclr!y", {"x", "y"}, 10, Color(10, 20, 30, 200)},
        {"^zz00gg xy", {"xy"}, 10, Color(0, 0, 0, 200)}, // non-hex digits count as 0; " " is swallowed
    };
    for (const Case& c : cases) {
        MemoryImage image(10, 10);
        Graphics g(&image);
        FixedFont font;
        g.SetFont(&font);
        g.SetColor(start);
        // Each case is drawn at (3, 7) and starts from the same colour, whose alpha 200 is kept
        // through a code.
        EXPECT_EQ(g.WriteString(c.text, 3, 7), c.width) << c.text;
        std::vector<std::string> segments;
        for (const auto& d : *font.drawn)
            segments.push_back(d.text);
        EXPECT_EQ(segments, c.segments) << c.text;
        EXPECT_EQ(g.color, c.finalColor) << c.text;
    }
}

TEST(GraphicsTest, WriteStringPositionsAndJustification)
{
    MemoryImage image(10, 10);
    Graphics g(&image);
    FixedFont font;
    g.SetFont(&font);
    g.WriteString("ab^FF0000Xcd", 3, 7);
    ASSERT_EQ(font.drawn->size(), 2u);
    // The second segment starts after "ab": 3 + 2 * 5 = 13.
    EXPECT_EQ((*font.drawn)[1].x, 13);
    EXPECT_EQ((*font.drawn)[1].color, Color(255, 0, 0));
    font.drawn->clear();
    g.WriteString("abc", 0, 0, 40, 0);  // centred: (40 - 15) / 2
    // Right-justified: 40 - 15 = 25.
    g.WriteString("abc", 0, 0, 40, 1);  // right
    // Only characters 2 to 4: a start of 2 and a count of 3 give "cde".
    g.WriteString("abcdef", 0, 0, -1, -1, true, 2, 3);
    EXPECT_EQ((*font.drawn)[0].x, 12);
    EXPECT_EQ((*font.drawn)[1].x, 25);
    EXPECT_EQ((*font.drawn)[2].text, "cde");
    EXPECT_EQ(g.WriteString("abc", 0, 0, -1, -1, false), 15);
    EXPECT_EQ(font.drawn->size(), 3u); // measuring draws nothing
}

TEST(GraphicsTest, WordWrapBreaksAtSpacesAndInsideLongWords)
{
    MemoryImage image(200, 200);
    Graphics g(&image);
    FixedFont font;
    g.SetFont(&font);
    g.SetColor(Color(1, 2, 3));
    int32_t maxWidth = 0;
    // 30 pixels hold 6 characters.
    int32_t h = g.WriteWordWrapped({10, 20, 30, 100}, "ab cd ef^FF0000x gh abcdefghij", -1, -1, &maxWidth);
    std::vector<std::string> lines;
    for (const auto& d : *font.drawn)
        lines.push_back(d.text + "@" + std::to_string(d.y));
    // Line y = rect.y + ascent - padding, then + spacing 12 per line.
    EXPECT_EQ(lines, (std::vector<std::string>{"ab cd@27", "ef@39", " gh@39", "abcdef@51", "ghij@63"}));
    EXPECT_EQ(g.color, Color(1, 2, 3)); // restored
    EXPECT_EQ(h, 7 + 3 * 12 + 2);       // last lineY - spacing + descent
    EXPECT_EQ(maxWidth, 35);            // width of a space-broken line counts its overflow character
}

TEST(GraphicsTest, WordWrapNewlinesAndCharacterLimit)
{
    MemoryImage image(200, 200);
    Graphics g(&image);
    FixedFont font;
    g.SetFont(&font);
    // The trailing newline draws nothing but still adds a line to the height: 7 + 2 * 12 + 2 = 33.
    int32_t h = g.WriteWordWrapped({0, 0, 100, 100}, "one\ntwo\n");
    EXPECT_EQ(font.drawn->size(), 2u);
    EXPECT_EQ(h, 7 + 2 * 12 + 2);
    font.drawn->clear();
    // A limit of 0 draws nothing and returns the height of one empty line, 7 + 2.
    EXPECT_EQ(g.WriteWordWrapped({0, 0, 100, 100}, "hello world", -1, -1, nullptr, 0), 7 + 2);
    EXPECT_TRUE(font.drawn->empty());
    // The limit counts the space, so seven characters end at "w".
    g.WriteWordWrapped({0, 0, 100, 100}, "hello world", -1, -1, nullptr, 7);
    ASSERT_EQ(font.drawn->size(), 1u);
    EXPECT_EQ((*font.drawn)[0].text, "hello w");
    int32_t last = 20;
    font.drawn->clear();
    // The last argument gives the x at which the first line starts, and afterwards it holds 15,
    // the width of "abc".
    g.WriteWordWrapped({0, 0, 100, 100}, "abc", -1, -1, nullptr, -1, &last);
    EXPECT_EQ((*font.drawn)[0].x, 20); // continues after the earlier text
    EXPECT_EQ(last, 15);
    // An empty string draws no line, so the height is one spacing short: 7 - 12 + 2 = -3.
    EXPECT_EQ(g.WriteWordWrapped({0, 0, 100, 100}, ""), 7 - 12 + 2);
}

TEST(GraphicsTest, QuadOperationsBuildStripsOnlyForThe3DScreen)
{
    MemoryImage plain(8, 8);
    MemoryImage texture(4, 4);
    texture.FillRect({0, 0, 4, 4}, Color::White, 0);
    Graphics onPlain(&plain);
    const PointF quad[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    // On a plain MemoryImage neither quad call changes the pixels.
    onPlain.DrawQuad3DCel(&texture, quad, 1, 1);
    onPlain.FillRect3D(0, 0, 8, 8);
    EXPECT_EQ(plain.GetBits()[0], 0u);

    RecordingImage dest(100, 100);
    MemoryImage cells(40, 20);
    cells.numCols = 4;
    cells.numRows = 2;
    Graphics g(&dest);
    const PointF q[4] = {{10, 20}, {30, 20}, {30, 40}, {10, 40}};
    // The 40 by 20 sheet in 4 columns and 2 rows has cels a quarter wide and half high; the strip
    // covers u 0.25 to 0.5 and v 0 to 0.5.
    g.DrawQuad3DCel(&cells, q, 2, 1);
    ASSERT_EQ(dest.strip.size(), 4u);
    // bottom-left, top-left, bottom-right, top-right; y negated, z = 1
    EXPECT_FLOAT_EQ(dest.strip[0].x, 10);
    EXPECT_FLOAT_EQ(dest.strip[0].y, -40);
    EXPECT_FLOAT_EQ(dest.strip[3].y, -20);
    EXPECT_FLOAT_EQ(dest.strip[0].z, 1);
    EXPECT_FLOAT_EQ(dest.strip[0].tu, 0.25f);
    EXPECT_FLOAT_EQ(dest.strip[0].tv, 0.5f);
    EXPECT_FLOAT_EQ(dest.strip[3].tu, 0.5f);
    EXPECT_FLOAT_EQ(dest.strip[3].tv, 0.0f);
    // A fraction of 0.25 trims the quad and its texture span: the right edge moves to 10 + 0.25 *
    // 20 = 15, and u to 0.25.
    g.DrawQuad3DFraction(&cells, q, 0.25f);
    EXPECT_FLOAT_EQ(dest.strip[2].x, 15);
    EXPECT_FLOAT_EQ(dest.strip[2].tu, 0.25f);
    // Scrolling shifts u by 0.5, so the right edge's u of 1 becomes 1.5, and the strip is drawn
    // with repeat.
    g.DrawQuad3DScroll(&cells, q, 0.5f, 0.0f);
    EXPECT_EQ(dest.calls.back().op, "StripRepeat");
    EXPECT_FLOAT_EQ(dest.strip[2].tu, 1.5f);
}

} // namespace
} // namespace Kiva
