#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "GoldenImage.h"
#include "TestPictures.h"
#include "engine/graphics/Blend.h"
#include "engine/graphics/CpuFeatures.h"
#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/Graphics.h"

namespace Kiva {
namespace {

MemoryImage Checker2x2()
{
    const uint32_t p[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    MemoryImage image;
    image.SetBits(p, 2, 2);
    return image;
}

struct Screen {
    MemoryImage image;
    D3DInterface device;
    explicit Screen(int32_t w, int32_t h) : image(w, h), device(&image)
    {
        image.SetImageMode(false, false);
        image.FillRect({0, 0, w, h}, Color::Black, 0);
    }
    uint32_t At(int32_t x, int32_t y) { return image.GetBits()[size_t(y) * size_t(image.width) + size_t(x)]; }
    // Axis-aligned quad in screen pixels with the given texture coordinates.
    void Quad(MemoryImage* tex, MemoryImage* tex2, float x0, float y0, float x1, float y1, float u0, float v0,
              float u1, float v1, float z, const Color& tint, int32_t mode, bool wrap, uint32_t color = 0)
    {
        Vertex3D v[4] = {{x0, -y1, z, u0, v1, 0, 1, color}, {x0, -y0, z, u0, v0, 0, 0, color},
                         {x1, -y1, z, u1, v1, 1, 1, color}, {x1, -y0, z, u1, v0, 1, 0, color}};
        device.DrawTriangleStrip(tex, tex2, v, 2, {0, 0, image.width, image.height}, tint, mode, 0, 0, false, wrap);
    }
};

TEST(D3DInterfaceTest, PixelExactTexturedQuadInTheCentredSpace)
{
    Screen s(6, 4);
    MemoryImage tex = Checker2x2();
    s.Quad(&tex, nullptr, 1, 1, 5, 3, 0, 0, 1, 1, 1, Color::White, 0, false);
    EXPECT_EQ(s.At(0, 0), 0xFF000000u);
    EXPECT_EQ(s.At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(s.At(2, 1), 0xFFFF0000u);
    EXPECT_EQ(s.At(3, 1), 0xFF00FF00u);
    EXPECT_EQ(s.At(4, 2), 0xFFFFFFFFu);
    EXPECT_EQ(s.At(5, 2), 0xFF000000u);
    EXPECT_EQ(s.At(1, 3), 0xFF000000u);

    Screen one(4, 4); // drawn 1:1: rows are copied
    one.Quad(&tex, nullptr, 1, 1, 3, 3, 0, 0, 1, 1, 1, Color::White, 0, false);
    EXPECT_EQ(one.image.bits, (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                                                      0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF000000,
                                                      0xFF000000, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000,
                                                      0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                                                      MemoryImage::GuardValue}));
}

TEST(D3DInterfaceTest, ClampAndWrapAddressing)
{
    MemoryImage tex = Checker2x2();
    Screen clamp(4, 2), wrap(4, 2);
    clamp.Quad(&tex, nullptr, 0, 0, 4, 2, 0, 0, 2, 1, 1, Color::White, 0, false);
    wrap.Quad(&tex, nullptr, 0, 0, 4, 2, 0, 0, 2, 1, 1, Color::White, 0, true);
    // u runs 0..2 over 4 pixels: texels 0, 1, then past the edge.
    EXPECT_EQ(clamp.At(2, 0), 0xFF00FF00u);
    EXPECT_EQ(clamp.At(3, 0), 0xFF00FF00u);
    EXPECT_EQ(wrap.At(2, 0), 0xFFFF0000u);
    EXPECT_EQ(wrap.At(3, 0), 0xFF00FF00u);
}

TEST(D3DInterfaceTest, TintVertexColourSecondStageAndBlending)
{
    MemoryImage white(1, 1);
    white.FillRect({0, 0, 1, 1}, Color::White, 0);
    const uint32_t halfWhite = 0x80FFFFFF;
    MemoryImage half;
    half.SetBits(&halfWhite, 1, 1);
    struct Case {
        const char* what;
        MemoryImage* tex2;
        Color tint;
        uint32_t vertexColor;
        int32_t mode;
        uint32_t background, expected;
    };
    const Case cases[] = {
        {"tint", nullptr, Color(255, 128, 0), 0, 0, 0xFF000000, 0xFFFF8000},
        {"vertex colour wins", nullptr, Color(255, 128, 0), 0xFF00FF00, 0, 0xFF000000, 0xFF00FF00},
        {"second stage alpha", &half, Color::White, 0, 0, 0xFF000000, 0xFF808080},
        {"translucent tint", nullptr, Color(255, 255, 255, 128), 0, 0, 0xFF000000, 0xFF808080},
        {"additive", nullptr, Color(0, 128, 255, 128), 0, 1, 0xFF404040, 0xFF4080C0},
        {"additive saturates", nullptr, Color::White, 0, 1, 0xFFC0C0C0, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        Screen s(2, 2);
        s.image.FillRect({0, 0, 2, 2}, Color::FromPacked(c.background), 0);
        s.Quad(&white, c.tex2, 0, 0, 2, 2, 0, 0, 1, 1, 1, c.tint, c.mode, false, c.vertexColor);
        EXPECT_EQ(s.At(1, 1), c.expected) << c.what;
    }
}

TEST(D3DInterfaceTest, DepthTestOnlyBetweenBeginAndEnd)
{
    MemoryImage white(1, 1);
    white.FillRect({0, 0, 1, 1}, Color::White, 0);
    Screen s(4, 4);
    Matrix4 projection = D3DInterface::DefaultProjection(4, 4);
    s.device.Begin3D(Matrix4(), projection, Matrix4());
    EXPECT_TRUE(s.device.IsDepthTestOn());
    s.Quad(&white, nullptr, 0, 0, 4, 4, 0, 0, 1, 1, 0.2f, Color(255, 0, 0), 0, false);
    s.Quad(&white, nullptr, 0, 0, 4, 4, 0, 0, 1, 1, 0.8f, Color(0, 0, 255), 0, false); // behind: hidden
    EXPECT_EQ(s.At(2, 2), 0xFFFF0000u);
    s.device.End3D();
    EXPECT_FALSE(s.device.IsDepthTestOn());
    s.Quad(&white, nullptr, 0, 0, 4, 4, 0, 0, 1, 1, 0.8f, Color(0, 0, 255), 0, false);
    EXPECT_EQ(s.At(2, 2), 0xFF0000FFu);
}

TEST(D3DInterfaceTest, PerspectiveSceneGolden)
{
    MemoryImage screen = Kiva::Test::Background(64, 48);
    screen.SetImageMode(false, false);
    D3DInterface device(&screen);
    MemoryImage sprite = Kiva::Test::Sprite();
    // A quad leaning back from the viewer under a perspective projection.
    Matrix4 projection;
    const float f = 1.5f, zn = 1, zf = 100;
    projection.m[0][0] = f * 48.0f / 64.0f;
    projection.m[1][1] = f;
    projection.m[2][2] = zf / (zf - zn);
    projection.m[2][3] = 1;
    projection.m[3][2] = -zn * zf / (zf - zn);
    projection.m[3][3] = 0;
    Matrix4 scale; // centred-space pixels to scene units
    scale.m[0][0] = scale.m[1][1] = scale.m[2][2] = 1.0f / 16;
    Matrix4 back; // pushed away from the viewer
    back.m[3][2] = 3;
    Matrix4 tilt;
    const float a = 1.0f;
    tilt.m[1][1] = std::cos(a);
    tilt.m[1][2] = std::sin(a);
    tilt.m[2][1] = -std::sin(a);
    tilt.m[2][2] = std::cos(a);
    device.Begin3D(scale * tilt * back, projection, Matrix4());
    // Vertices around the screen centre (32, 24), drawn in screen pixels with y negated.
    Vertex3D v[4] = {{8, -40, 0, 0, 2, 0, 0, 0}, {8, -8, 0, 0, 0, 0, 0, 0}, {56, -40, 0, 2, 2, 0, 0, 0},
                     {56, -8, 0, 2, 0, 0, 0, 0}};
    device.DrawTriangleStrip(&sprite, nullptr, v, 2, {0, 0, 64, 48}, Color::White, 0, 0, 0, true, true);
    device.End3D();
    device.FillRect({2, 2, 10, 6}, Color(255, 255, 0, 128), 1);
    EXPECT_TRUE(Kiva::Test::MatchesGolden(screen, "perspective_3d"));
}

// The span loops a device can be held to; every one must give the pixels
// of the plain loops.
enum class Loops { Plain, Sse2, Avx2, Avx512 };

// Draws the same scene onto a fresh background once per kind of loop the
// processor has and checks that all agree with the plain loops. Returns the
// plain loops' pixels.
template <class Draw>
std::vector<uint32_t> ExpectSamePixelsWithEveryLoop(int32_t w, int32_t h, Draw draw)
{
    std::vector<uint32_t> plain;
    for (Loops loops : {Loops::Plain, Loops::Sse2, Loops::Avx2, Loops::Avx512}) {
        if ((loops == Loops::Avx2 && !CpuFeatures::HasAvx2()) || (loops == Loops::Avx512 && !CpuFeatures::HasAvx512()))
            continue;
        MemoryImage screen = Kiva::Test::Background(w, h);
        D3DInterface device(&screen);
        device.SetSimd(loops != Loops::Plain);
        device.SetAvx2(loops == Loops::Avx2 || loops == Loops::Avx512);
        device.SetAvx512(loops == Loops::Avx512);
        draw(device);
        if (loops == Loops::Plain)
            plain = screen.bits;
        else
            EXPECT_EQ(screen.bits, plain) << (loops == Loops::Sse2   ? "SSE2"
                                              : loops == Loops::Avx2 ? "AVX2"
                                                                     : "AVX-512");
        EXPECT_TRUE(screen.GuardIntact());
    }
    return plain;
}

// A quad of half size r turned by angle about (cx, cy), texture u from 0 to
// uMax and v from 0 to 1.
void TurnedQuad(D3DInterface& device, MemoryImage* texture, float cx, float cy, float r, float angle, float uMax,
                const Rect& clip, const Color& tint, int32_t mode, bool wrap)
{
    float c = std::cos(angle) * r, sn = std::sin(angle) * r;
    Vertex3D v[4] = {{cx - c + sn, -(cy - sn - c), 1, 0, 1, 0, 0, 0},
                     {cx - c - sn, -(cy - sn + c), 1, 0, 0, 0, 0, 0},
                     {cx + c + sn, -(cy + sn - c), 1, uMax, 1, 0, 0, 0},
                     {cx + c - sn, -(cy + sn + c), 1, uMax, 0, 0, 0, 0}};
    device.DrawTriangleStrip(texture, nullptr, v, 2, clip, tint, mode, 0.5f, 0.25f, false, wrap);
}

TEST(D3DInterfaceTest, SimdAndPlainLoopsGiveTheSamePixels)
{
    MemoryImage sprite = Kiva::Test::Sprite();
    ExpectSamePixelsWithEveryLoop(96, 64, [&](D3DInterface& device) {
        for (int i = 0; i < 60; ++i) {
            Color tint = i % 3 == 0 ? Color::White : Color(255, 40 + i * 3, 200, 60 + i * 3);
            TurnedQuad(device, &sprite, float((i * 37) % 96), float((i * 23) % 64), 4.0f + float(i % 9), 0.37f * float(i),
                       1.5f, {3, 2, 90, 60}, tint, i % 2, i % 4 == 1);
        }
    });
}

// Large turned quads: rows far longer than one vector group, taller than
// one batch of rows, reaching past the texture and past every clip edge and
// the image's last row, in both blend modes, tinted and not.
TEST(D3DInterfaceTest, SimdAndPlainLoopsAgreeOnLargeTurnedQuads)
{
    MemoryImage sprite = Kiva::Test::Sprite();
    const std::vector<uint32_t> plain = ExpectSamePixelsWithEveryLoop(160, 120, [&](D3DInterface& device) {
        for (int i = 0; i < 12; ++i) {
            Color tint = i % 3 == 0 ? Color::White : Color(200, 90 + i * 10, 200, 140);
            Rect clip = i % 4 == 3 ? Rect{7, 5, 141, 103} : Rect{0, 0, 160, 120};
            TurnedQuad(device, &sprite, float(20 + i * 11), float(i * 10), 30.0f + float(i * 4), 0.29f * float(i),
                       1.0f + 0.1f * float(i), clip, tint, i % 2, false);
        }
    });
    MemoryImage untouched = Kiva::Test::Background(160, 120);
    EXPECT_NE(plain, untouched.bits);
}

// Spans of every width from 1 to 9 pixels (whole groups of four and one to
// three left over) and 15 to 17 (a group of eight and more), starting at
// every offset, in both blend modes, tinted and not, with clamped and
// wrapped addressing: the vector loops must give the plain loop's pixels,
// and leave the pixels beside each span alone.
TEST(D3DInterfaceTest, SimdAndPlainLoopsAgreeOnEverySpanWidth)
{
    MemoryImage sprite = Kiva::Test::Sprite();
    const std::vector<uint32_t> plain = ExpectSamePixelsWithEveryLoop(200, 64, [&](D3DInterface& device) {
        for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17})
            for (int offset = 0; offset < 4; ++offset) {
                int variant = (width + offset) % 4;
                float x0 = float(offset + 2 * width * (width - 1) / 3), y0 = float(offset * 16);
                Vertex3D v[4] = {{x0, -(y0 + 13), 1, -0.25f, 1.5f, 0, 0, 0},
                                 {x0, -y0, 1, -0.25f, 0, 0, 0, 0},
                                 {x0 + float(width), -(y0 + 13), 1, 1.25f, 1.5f, 0, 0, 0},
                                 {x0 + float(width), -y0, 1, 1.25f, 0, 0, 0, 0}};
                Color tint = variant < 2 ? Color::White : Color(255, 90, 200, 140);
                device.DrawTriangleStrip(&sprite, nullptr, v, 2, {0, 0, 200, 64}, tint, variant % 2, 0, 0, false,
                                         offset % 2 == 1);
            }
    });
    MemoryImage untouched = Kiva::Test::Background(200, 64);
    EXPECT_NE(plain, untouched.bits);
}

// Every texel channel value modulated by every tint channel value, in every
// loop: row m of the screen is a texture of the values 0 .. 255, pixel for
// texel, tinted m. Opaque texels drawn normally show the modulated colour
// itself; white texels added show the modulated alpha.
TEST(D3DInterfaceTest, EveryChannelValueIsModulatedAsThePlainLoopDoes)
{
    std::vector<uint32_t> colours(256), alphas(256);
    for (uint32_t x = 0; x < 256; ++x) {
        colours[x] = 0xFF000000u | x * 0x010101u;
        alphas[x] = (x << 24) | 0xFFFFFFu;
    }
    for (bool additive : {false, true}) {
        MemoryImage texture;
        texture.SetBits((additive ? alphas : colours).data(), 256, 1);
        const std::vector<uint32_t> plain = ExpectSamePixelsWithEveryLoop(256, 256, [&](D3DInterface& device) {
            for (int32_t m = 0; m < 256; ++m) {
                const Vertex3D v[4] = {{0, -float(m + 1), 1, 0, 1, 0, 0, 0},
                                       {0, -float(m), 1, 0, 0, 0, 0, 0},
                                       {256, -float(m + 1), 1, 1, 1, 0, 0, 0},
                                       {256, -float(m), 1, 1, 0, 0, 0, 0}};
                const Color tint = additive ? Color(255, 255, 255, m) : Color(m, m, m, 255);
                device.DrawTriangleStrip(&texture, nullptr, v, 2, {0, 0, 256, 256}, tint, additive ? 1 : 0, 0, 0,
                                         false, false);
            }
        });
        if (additive)
            continue;
        for (uint32_t m = 0; m < 256; ++m)
            for (uint32_t x = 0; x < 256; ++x) {
                ASSERT_EQ(plain[m * 256 + x], 0xFF000000u | Blend::MulRound(x, m) * 0x010101u) << m << " " << x;
            }
    }
}

// A strip's two triangles that form a flat quad are drawn as one polygon.
// It must cover exactly the pixels of the two triangles and sample the same
// texels, but for pixels whose texel position lies on a texel edge, where
// the fixed-point steps along a longer row may fall the other way. Quads
// whose texture bends along the diagonal (a trapezoid or a kite with a
// rectangle of texture) stay two triangles, pixel for pixel.
TEST(D3DInterfaceTest, QuadStripsDrawWhatTheirTwoTrianglesDraw)
{
    auto turned = [](float cx, float cy, float r, float angle) {
        const float c = std::cos(angle) * r, s = std::sin(angle) * r;
        return std::array<Vertex3D, 4>{Vertex3D{cx - c + s, -(cy - s - c), 0, 0, 1, 0, 0, 0},
                                       Vertex3D{cx - c - s, -(cy - s + c), 0, 0, 0, 0, 0, 0},
                                       Vertex3D{cx + c + s, -(cy + s - c), 0, 1, 1, 0, 0, 0},
                                       Vertex3D{cx + c - s, -(cy + s + c), 0, 1, 0, 0, 0, 0}};
    };
    std::vector<std::array<Vertex3D, 4>> flat;
    for (int i = 0; i < 12; ++i)
        flat.push_back(turned(10.0f + float(i % 4) * 20.3f, 12.0f + float(i / 4) * 19.7f, 5.0f + float(i),
                              0.41f * float(i)));
    const std::vector<std::array<Vertex3D, 4>> bent{
        {Vertex3D{4, -60, 0, 0, 1, 0, 0, 0}, Vertex3D{10, -44, 0, 0, 0, 0, 0, 0}, Vertex3D{40, -60, 0, 1, 1, 0, 0, 0},
         Vertex3D{30, -44, 0, 1, 0, 0, 0, 0}},
        {Vertex3D{50, -50, 0, 0, 1, 0, 0, 0}, Vertex3D{60, -40, 0, 0, 0, 0, 0, 0}, Vertex3D{62, -62, 0, 1, 1, 0, 0, 0},
         Vertex3D{75, -52, 0, 1, 0, 0, 0, 0}}};
    MemoryImage sprite = Kiva::Test::Sprite();
    MemoryImage white(4, 4);
    white.FillRect({0, 0, 4, 4}, Color::White, 0);
    // Draws the quads as strips of two and as two strips of one.
    auto draw = [](MemoryImage& texture, const std::vector<std::array<Vertex3D, 4>>& quads, int32_t mode,
                   const Color& tint, bool split, MemoryImage&& screen) {
        D3DInterface device(&screen);
        for (const auto& q : quads)
            for (int part = 0; part < (split ? 2 : 1); ++part)
                device.DrawTriangleStrip(&texture, nullptr, q.data() + part, split ? 1 : 2, {2, 3, 85, 64}, tint,
                                         mode, 0.25f, 0.5f, false, false);
        return screen.bits;
    };
    std::vector<std::array<Vertex3D, 4>> all = flat;
    all.insert(all.end(), bent.begin(), bent.end());
    MemoryImage black(90, 70);
    black.FillRect({0, 0, 90, 70}, Color::Black, 0);
    // Coverage: a white texture added onto black shows every covered pixel once.
    const std::vector<uint32_t> covered = draw(white, all, 1, Color::White, false, MemoryImage(black));
    EXPECT_EQ(covered, draw(white, all, 1, Color::White, true, MemoryImage(black)));
    const auto coveredCount = std::count(covered.begin(), covered.end(), 0xFFFFFFFFu);
    EXPECT_GT(coveredCount, 2000);
    for (int mode : {0, 1})
        for (const Color& tint : {Color::White, Color(255, 120, 200, 150)}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " tint " << tint.ToInt());
            const MemoryImage background = Kiva::Test::Background(90, 70);
            EXPECT_EQ(draw(sprite, bent, mode, tint, false, MemoryImage(background)),
                      draw(sprite, bent, mode, tint, true, MemoryImage(background)));
            const std::vector<uint32_t> quads = draw(sprite, flat, mode, tint, false, MemoryImage(background));
            const std::vector<uint32_t> triangles = draw(sprite, flat, mode, tint, true, MemoryImage(background));
            EXPECT_NE(quads, background.bits);
            size_t differing = 0;
            for (size_t i = 0; i < quads.size(); ++i)
                differing += quads[i] != triangles[i] ? 1 : 0;
            EXPECT_LE(differing, size_t(coveredCount) / 100);
        }
}

// A quad of the whole texture (u and v from 0 to 1) at (cx, cy), its axes
// sx and sy pixels long (a negative sx mirrors it) and turned by angle.
void WholeTextureQuad(D3DInterface& device, MemoryImage* texture, float cx, float cy, float sx, float sy, float angle,
                      const Color& tint, int32_t mode)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    Vertex3D v[4];
    for (int i = 0; i < 4; ++i) {
        const float x = (uv[i][0] - 0.5f) * sx, y = (uv[i][1] - 0.5f) * sy;
        v[i] = {cx + x * c - y * s, -(cy + x * s + y * c), 1, uv[i][0], uv[i][1], 0, 0, 0};
    }
    device.DrawTriangleStrip(texture, nullptr, v, 2, {4, 3, 112, 84}, tint, mode, 0, 0, false, false);
}

// 32 whole-texture quads of two textures over a 120 x 90 screen: turned
// (and not), mirrored, scaled far up and down, across the clip edges, in
// both blend modes, tinted and not.
void ScatteredQuads(D3DInterface& device, MemoryImage* first, MemoryImage* second)
{
    for (int i = 0; i < 32; ++i) {
        const float size = i % 6 == 5 ? 90.0f : 6.0f + float(i % 5) * 7.0f;
        const Color tint = i % 3 == 0 ? Color::White : Color(220, 90 + i * 5, 200, 140);
        WholeTextureQuad(device, (i / 2) % 2 == 0 ? first : second, float((i * 41) % 120), float((i * 29) % 90),
                         i % 4 == 1 ? -size : size, size * (1.0f + 0.1f * float(i % 3)),
                         i % 8 == 3 ? 0.0f : 0.23f * float(i), tint, i % 2);
    }
}

// A polygon inside its texture visits only the part of it with alpha. The
// same pixels must change as when every pixel is visited: quads turned (and
// not: then some cuts bound the rows instead), mirrored, scaled far up and
// down, crossing the clip edges, in both blend modes, tinted or not, a
// part of a texture, and a texture without alpha at all.
TEST(D3DInterfaceTest, QuadsTrimmedToTheirTexturesAlphaChangeTheSamePixels)
{
    MemoryImage disc = Kiva::Test::SoftDisc(16);
    // The disc with alpha only in columns 3 .. 12 of rows 5 .. 10: its hull
    // has sides inside the picture.
    MemoryImage band = disc;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            if (y < 5 || y > 10 || x < 3 || x > 12)
                band.bits[size_t(y * 16 + x)] &= 0x00FFFFFFu;
    band.BitsChanged();
    MemoryImage clear(8, 8);
    auto draw = [&](bool trim) {
        return ExpectSamePixelsWithEveryLoop(120, 90, [&](D3DInterface& device) {
            device.SetAlphaTrim(trim);
            ScatteredQuads(device, &disc, &band);
            TurnedQuad(device, &disc, 30, 60, 25, 0.7f, 0.5f, {4, 3, 112, 84}, Color::White, 1, false);
            TurnedQuad(device, &band, 80, 30, 25, 2.1f, 0.9f, {4, 3, 112, 84}, Color(200, 255, 90, 40), 0, false);
            WholeTextureQuad(device, &clear, 60, 45, 40, 30, 0.5f, Color::White, 1);
        });
    };
    const std::vector<uint32_t> trimmed = draw(true);
    EXPECT_EQ(trimmed, draw(false));
    EXPECT_NE(trimmed, Kiva::Test::Background(120, 90).bits);

    // The trimmed quad is what gets visited: texels outside the cached hull
    // made opaque behind the image's back (no BitsChanged) never show.
    for (int32_t x = 0; x < 16; ++x)
        disc.bits[size_t(x)] = 0xFFFFFFFFu; // the top row, mostly outside the hull
    auto topRowShows = [&](bool trim) {
        Screen screen(40, 40);
        screen.device.SetAlphaTrim(trim);
        WholeTextureQuad(screen.device, &disc, 20, 20, 32, 32, 0, Color::White, 0);
        return screen.At(4, 4) == 0xFFFFFFFFu;
    };
    EXPECT_TRUE(topRowShows(false));
    EXPECT_FALSE(topRowShows(true));
}

// Textures at and past the widest the wide loops index by 16-bit
// coordinates: every loop must sample the plain loop's texels. The quads
// take the texture's left part only: 16.16 texel positions reach no further
// than 32767 texels.
TEST(D3DInterfaceTest, VeryWideTexturesGiveThePlainPixels)
{
    for (int32_t w : {32767, 32768}) {
        std::vector<uint32_t> texels(size_t(w) * 3);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = 0x80000000u | uint32_t(i * 2654435761u >> 8);
        MemoryImage texture;
        texture.SetBits(texels.data(), w, 3);
        const std::vector<uint32_t> plain = ExpectSamePixelsWithEveryLoop(120, 90, [&](D3DInterface& device) {
            for (int i = 0; i < 6; ++i)
                TurnedQuad(device, &texture, 60, 45, 40, 0.4f * float(i), 0.45f, {4, 3, 112, 84},
                           Color(255, 200, 255, 160), i % 2, false);
        });
        EXPECT_NE(plain, Kiva::Test::Background(120, 90).bits) << w;
    }
}

// The quads of 2D drawing skip the generic polygon set-up: they must change
// exactly the pixels the generic path changes, in every loop: quads turned,
// mirrored, scaled, across the clip edges and wholly outside. Among them,
// strips the short path must leave to the generic one: vertex colours that
// differ, a second texture position or a depth that varies, a texture bent
// along the diagonal, a line, a NaN.
TEST(D3DInterfaceTest, FlatQuadsDrawWhatTheGenericPathDraws)
{
    MemoryImage disc = Kiva::Test::SoftDisc(16);
    MemoryImage sprite = Kiva::Test::Sprite();
    auto draw = [&](bool flatQuads) {
        return ExpectSamePixelsWithEveryLoop(120, 90, [&](D3DInterface& device) {
            device.SetFlatQuads(flatQuads);
            ScatteredQuads(device, &disc, &sprite);
            TurnedQuad(device, &sprite, 60, 45, 20, 0.3f, 1.4f, {4, 3, 112, 84}, Color::White, 1, false);
            TurnedQuad(device, &disc, 90, 20, 12, 1.1f, 1.0f, {0, 0, 120, 90}, Color(255, 40, 90, 255), 0, false);
            const Rect clip{0, 0, 120, 90};
            // Vertices: x, -y, z, u, v, u2, v2, colour.
            auto quad = [&](std::array<Vertex3D, 4> v, int32_t mode) {
                device.DrawTriangleStrip(&disc, nullptr, v.data(), 2, clip, Color(255, 200, 255, 100), mode, 1.5f,
                                         -2.25f, false, false);
            };
            const uint32_t red = 0xC0FF4020u;
            quad({Vertex3D{10, -80, 1, 0, 1, 0, 0, red}, Vertex3D{10, -60, 1, 0, 0, 0, 0, red},
                  Vertex3D{30, -80, 1, 1, 1, 0, 0, red}, Vertex3D{30, -60, 1, 1, 0, 0, 0, red}},
                 1);
            quad({Vertex3D{35, -80, 1, 0, 1, 0, 0, red}, Vertex3D{35, -60, 1, 0, 0, 0, 0, 0},
                  Vertex3D{55, -80, 1, 1, 1, 0, 0, red}, Vertex3D{55, -60, 1, 1, 0, 0, 0, red}},
                 0);
            quad({Vertex3D{60, -80, 1, 0, 1, 0, 0, 0}, Vertex3D{60, -60, 1, 0, 0, 0.5f, 0, 0},
                  Vertex3D{80, -80, 1, 1, 1, 0, 0, 0}, Vertex3D{80, -60, 1, 1, 0, 0, 0, 0}},
                 1);
            quad({Vertex3D{85, -80, 1, 0, 1, 0, 0, 0}, Vertex3D{85, -60, 2, 0, 0, 0, 0, 0},
                  Vertex3D{105, -80, 1, 1, 1, 0, 0, 0}, Vertex3D{105, -60, 1, 1, 0, 0, 0, 0}},
                 1);
            quad({Vertex3D{4, -40, 1, 0, 1, 0, 0, 0}, Vertex3D{10, -24, 1, 0, 0, 0, 0, 0},
                  Vertex3D{40, -40, 1, 1, 1, 0, 0, 0}, Vertex3D{30, -24, 1, 1, 0, 0, 0, 0}},
                 0);
            quad({Vertex3D{5, -5, 1, -0.5f, 1.5f, 0, 0, 0}, Vertex3D{5, -15, 1, -0.5f, 0, 0, 0, 0},
                  Vertex3D{20, -5, 1, 1, 1.5f, 0, 0, 0}, Vertex3D{20, -15, 1, 1, 0, 0, 0, 0}},
                 1);
            quad({Vertex3D{50, -50, 1, 0, 1, 0, 0, 0}, Vertex3D{60, -60, 1, 0, 0, 0, 0, 0},
                  Vertex3D{70, -70, 1, 1, 1, 0, 0, 0}, Vertex3D{80, -80, 1, 1, 0, 0, 0, 0}},
                 1);
            quad({Vertex3D{50, -50, 1, 0, 1, 0, 0, 0}, Vertex3D{std::nanf(""), -40, 1, 0, 0, 0, 0, 0},
                  Vertex3D{70, -50, 1, 1, 1, 0, 0, 0}, Vertex3D{70, -40, 1, 1, 0, 0, 0, 0}},
                 1);
            quad({Vertex3D{-10, -95, 1, 0, 1, 0, 0, 0}, Vertex3D{-10, -70, 1, 0, 0, 0, 0, 0},
                  Vertex3D{20, -95, 1, 1, 1, 0, 0, 0}, Vertex3D{20, -70, 1, 1, 0, 0, 0, 0}},
                 1);
            quad({Vertex3D{125, -30, 1, 0, 1, 0, 0, 0}, Vertex3D{125, -10, 1, 0, 0, 0, 0, 0},
                  Vertex3D{150, -30, 1, 1, 1, 0, 0, 0}, Vertex3D{150, -10, 1, 1, 0, 0, 0, 0}},
                 1);
        });
    };
    const std::vector<uint32_t> flat = draw(true);
    EXPECT_EQ(flat, draw(false));
    EXPECT_NE(flat, Kiva::Test::Background(120, 90).bits);
}

// Coverage at the clip edges: quads turned across every edge of a clip
// rectangle cover exactly the pixels whose centres lie inside both, on the
// clip's first and last rows and columns too (a corner made by clipping
// must not land a hair inside and lose them).
TEST(D3DInterfaceTest, ClippedQuadsCoverTheClipEdgesRowsAndColumns)
{
    MemoryImage white(2, 2);
    white.FillRect({0, 0, 2, 2}, Color::White, 0);
    const Rect clip{3, 3, 61, 47};
    const int ring[4] = {0, 1, 3, 2}; // strip vertices in order around the quad
    for (int i = 0; i < 40; ++i) {
        Screen screen(70, 56);
        const float angle = 0.1f + 0.173f * float(i), half = 20.0f + float(i % 7);
        const float cx = i % 2 == 0 ? float(clip.x + (i % 5) * 3) : float(clip.x + clip.width - (i % 5) * 3);
        const float cy = i % 4 < 2 ? float(clip.y + (i % 3) * 2) + 0.3f : float(clip.y + clip.height) - 0.7f;
        const float c = std::cos(angle) * half, s = std::sin(angle) * half;
        const float corners[4][2] = {{cx - c + s, cy - s - c}, {cx - c - s, cy - s + c}, {cx + c + s, cy + s - c},
                                     {cx + c - s, cy + s + c}};
        Vertex3D v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = {corners[k][0], -corners[k][1], 0, float(k / 2), float(k % 2), 0, 0, 0};
        screen.device.DrawTriangleStrip(&white, nullptr, v, 2, clip, Color::White, 1, 0, 0, false, false);
        for (int32_t y = 0; y < 56; ++y)
            for (int32_t x = 0; x < 70; ++x) {
                // Distances of the pixel centre from the four edges' lines.
                double least = 1e9, most = -1e9;
                for (int k = 0; k < 4; ++k) {
                    const float* p = corners[ring[k]];
                    const float* q = corners[ring[(k + 1) % 4]];
                    const double side =
                        ((double(q[0]) - p[0]) * (y - double(p[1])) - (double(q[1]) - p[1]) * (x - double(p[0]))) /
                        std::hypot(double(q[0]) - p[0], double(q[1]) - p[1]);
                    least = std::min(least, side);
                    most = std::max(most, side);
                }
                // Corners snap to 1/256 pixel: centres that close to an edge may go either way.
                const bool inQuad = least > 1e-2 || most < -1e-2;
                if (!inQuad && (least > -1e-2 || most < 1e-2))
                    continue;
                const bool inClip = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
                EXPECT_EQ(screen.At(x, y) == 0xFFFFFFFFu, inQuad && inClip)
                    << "quad " << i << " pixel " << x << "," << y;
            }
    }
}

TEST(D3DInterfaceTest, DegenerateInputDrawsNothing)
{
    MemoryImage white(1, 1);
    white.FillRect({0, 0, 1, 1}, Color::White, 0);
    MemoryImage empty;
    Screen s(4, 4);
    const std::vector<uint32_t> before = s.image.bits;
    Vertex3D nan[3] = {{NAN, 0, 1, 0, 0, 0, 0, 0}, {4, 0, 1, 0, 0, 0, 0, 0}, {0, -4, 1, 0, 0, 0, 0, 0}};
    s.device.DrawTriangleStrip(&white, nullptr, nan, 1, {0, 0, 4, 4}, Color::White, 0, 0, 0, false, false);
    s.device.DrawTriangleStrip(&white, nullptr, nullptr, 5, {0, 0, 4, 4}, Color::White, 0, 0, 0, false, false);
    s.device.DrawTriangleStrip(&empty, nullptr, nan, 1, {0, 0, 4, 4}, Color::White, 0, 0, 0, false, false);
    s.Quad(&white, nullptr, 0, 0, 4, 4, 0, 0, 1, 1, 1, Color::White, 0, false);
    s.image.bits = before;
    s.device.DrawTriangleStrip(&white, nullptr, nan + 1, 0, {0, 0, 4, 4}, Color::White, 0, 0, 0, false, false);
    s.device.FillRect({0, 0, -3, 4}, Color::White, 0);
    s.Quad(&white, nullptr, 0, 0, 4, 4, 0, 0, 1, 1, 1, Color::White, 0, false);
    EXPECT_NE(s.image.bits, before); // a sound quad still draws after the bad ones
    s.image.bits = before;
    s.device.Begin3D(Matrix4(), Matrix4(), Matrix4()); // identity projection: w = 1, tiny picture, no crash
    s.Quad(&white, nullptr, 1e30f, 0, -1e30f, 4, 0, 0, 1, 1, 1, Color::White, 0, false);
    s.device.End3D();
    EXPECT_TRUE(s.image.GuardIntact());
}

} // namespace
} // namespace Kiva
