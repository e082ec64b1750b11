/*
 * Unit tests for MemoryImage pixel storage and blitting. Images are built from pixel vectors
 * through SetBits. The tests check the flags derived from alpha, the lazily allocated storage with
 * a guard word after the last pixel, caches that each change drops, and the run-length, palette
 * and premultiplied forms with their round trips. They also check the blend arithmetic of each
 * blit path, with expected values worked out in 8-bit integer maths. Degenerate and clipped calls
 * must leave every destination pixel and the guard untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/MemoryImage.h"

namespace Kiva {
namespace {

MemoryImage Filled(int32_t w, int32_t h, uint32_t pixel)
{
    // Converted to size_t before multiplying, so a large w * h does not overflow int32_t.
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), pixel);
    MemoryImage image;
    image.SetBits(pixels.data(), w, h);
    return image;
}

MemoryImage FromPixels(int32_t w, int32_t h, const std::vector<uint32_t>& pixels)
{
    MemoryImage image;
    image.SetBits(pixels.data(), w, h);
    return image;
}

TEST(MemoryImageTest, AlphaFlagsFollowThePixels)
{
    struct Case {
        std::vector<uint32_t> pixels;
        bool hasTrans, hasAlpha;
    };
    // hasTrans follows any alpha of 0 and hasAlpha any alpha strictly between 0 and 255; the last
    // case has both, with alpha 1 counting as partial.
    const Case cases[] = {
        {{0xFF000000, 0xFFFFFFFF}, false, false},
        {{0x00000000, 0xFF123456}, true, false},
        {{0x80FFFFFF, 0xFF000000}, false, true},
        {{0x00000000, 0x01000000}, true, true},
    };
    for (const Case& c : cases) {
        MemoryImage image = FromPixels(int32_t(c.pixels.size()), 1, c.pixels);
        EXPECT_EQ(image.hasTrans, c.hasTrans);
        EXPECT_EQ(image.hasAlpha, c.hasAlpha);
    }
}

TEST(MemoryImageTest, ForcedFlagsAreNotRecomputed)
{
    MemoryImage image = Filled(2, 2, 0x00000000);
    // Forcing both flags off keeps them off, even after a half-transparent fill and CommitBits.
    image.SetImageMode(false, false);
    image.FillRect({0, 0, 1, 1}, Color(1, 2, 3, 128), 0);
    image.CommitBits();
    EXPECT_FALSE(image.hasTrans);
    EXPECT_FALSE(image.hasAlpha);
    EXPECT_TRUE(image.IsOpaqueFormat());
}

TEST(MemoryImageTest, CreateIsTransparentAndAllocatesLazily)
{
    MemoryImage image(3, 2);
    EXPECT_TRUE(image.bits.empty());
    EXPECT_TRUE(image.hasTrans && image.hasAlpha);
    // The first GetBits allocates zeroed pixels plus one guard word after them.
    uint32_t* p = image.GetBits();
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p[i], 0u);
    EXPECT_EQ(image.bits.back(), MemoryImage::GuardValue);
    // A negative height is stored as 0, which leaves nothing to allocate.
    MemoryImage empty(0, -4);
    EXPECT_EQ(empty.GetBits(), nullptr);
    EXPECT_EQ(empty.height, 0);
}

TEST(MemoryImageTest, EveryChangeBumpsTheCounterAndDropsCaches)
{
    MemoryImage image = Filled(4, 1, 0xFF000000);
    // Builds both caches first so the test can see the fill drop them.
    ASSERT_NE(image.GetRLAlphaData(), nullptr);
    EXPECT_TRUE(image.GetAlphaHull().full);
    int32_t before = image.bitsChangedCount;
    image.FillRect({0, 0, 1, 1}, Color::White, 0);
    EXPECT_GT(image.bitsChangedCount, before);
    EXPECT_TRUE(image.rlAlpha.empty());
    EXPECT_FALSE(image.alphaHull.has_value());
    EXPECT_TRUE(image.bitsChanged);
    image.ClearRect({0, 0, 4, 1});
    // After every pixel is cleared to alpha 0, the rebuilt hull is empty.
    EXPECT_TRUE(image.GetAlphaHull().empty);
}

TEST(MemoryImageTest, RunLengthAlphaTable)
{
    MemoryImage row = FromPixels(6, 1, {0, 0, 0xFF000000, 0xFF000000, 0xFF000000, 0x80000000});
    const uint8_t* rl = row.GetRLAlphaData();
    // Each entry counts the pixels from that one to the end of its run of equal alpha, itself
    // included: alphas 0, 0, 255, 255, 255, 128 give 2, 1, 3, 2, 1, 1.
    const uint8_t expected[] = {2, 1, 3, 2, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rl[i], expected[i]) << i;

    MemoryImage column = Filled(1, 5, 0xFF000000);
    // Runs stop at the end of each row, so a 1-wide column gives 1 everywhere.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(column.GetRLAlphaData()[i], 1);

    MemoryImage wide = Filled(300, 1, 0xFF000000);
    const uint8_t* w = wide.GetRLAlphaData();
    // Entries are min(300 - i, 255): 255 at 0 and at 45, and 11 at 289.
    EXPECT_EQ(w[0], 255); // capped
    EXPECT_EQ(w[299 - 254], 255);
    EXPECT_EQ(w[299 - 10], 11);
}

TEST(MemoryImageTest, RunLengthAdditiveTableSplitsBlackFromColour)
{
    MemoryImage row = FromPixels(4, 1, {0xFF000000, 0x00FFFFFF, 0xFF010000, 0xFFFFFFFF});
    const uint8_t* rl = row.GetRLAdditiveData(PixelFormat::A8R8G8B8());
    // Alpha 0 premultiplies to black, so the first two are one run.
    const uint8_t expected[] = {2, 1, 2, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rl[i], expected[i]) << i;
}

TEST(MemoryImageTest, PalettizeUpToTwoHundredFiftySixColours)
{
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 256; ++i)
        pixels.push_back(0xFF000000u | (i * 0x010101u));
    pixels.push_back(pixels[7]);
    MemoryImage ok = FromPixels(int32_t(pixels.size()), 1, pixels);
    ASSERT_TRUE(ok.Palettize());
    // On success the 32-bit pixels are freed in favour of the palette and its indices.
    EXPECT_TRUE(ok.bits.empty());
    EXPECT_TRUE(ok.wantPalette);
    EXPECT_EQ(ok.paletteIndices[7], 7); // entries in order of first occurrence
    EXPECT_EQ(ok.paletteIndices[256], 7);
    // GetBits expands the indices back and drops the palette; every pixel must come back exactly.
    uint32_t* back = ok.GetBits();
    EXPECT_TRUE(ok.palette.empty());
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(back[i], pixels[i]);

    // A 257th colour cannot be palettised, so the call fails and leaves the pixels as they were.
    pixels.push_back(0x12345678);
    MemoryImage tooMany = FromPixels(int32_t(pixels.size()), 1, pixels);
    EXPECT_FALSE(tooMany.Palettize());
    EXPECT_FALSE(tooMany.wantPalette);
    EXPECT_TRUE(tooMany.palette.empty());
    ASSERT_FALSE(tooMany.bits.empty());
    EXPECT_EQ(tooMany.bits[257], 0x12345678u);
}

TEST(MemoryImageTest, PalettisedSourceDrawsLikeTheTrueColourOne)
{
    std::vector<uint32_t> pixels = {0x00000000, 0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF, 0x80FF0000};
    MemoryImage direct = FromPixels(3, 2, pixels);
    MemoryImage paletted = FromPixels(3, 2, pixels);
    ASSERT_TRUE(paletted.Palettize());
    // Both draw modes, each with and without a tint, must give identical destinations.
    for (int mode = 0; mode < 2; ++mode)
        for (Color tint : {Color::White, Color(200, 100, 50, 180)}) {
            MemoryImage a = Filled(4, 3, 0xC0203040), b = Filled(4, 3, 0xC0203040);
            a.Blt(&direct, 1, 1, {0, 0, 3, 2}, tint, mode);
            b.Blt(&paletted, 1, 1, {0, 0, 3, 2}, tint, mode);
            EXPECT_EQ(a.bits, b.bits) << "mode " << mode;
        }
    EXPECT_TRUE(paletted.bits.empty()); // drawing from it keeps the 8-bit form
}

TEST(MemoryImageTest, PurgedBitsComeBackFromPremultipliedData)
{
    MemoryImage image = FromPixels(3, 1, {0xFF102030, 0x80FF8040, 0x00FFFFFF});
    image.PurgeBits();
    EXPECT_TRUE(image.bits.empty());
    ASSERT_EQ(image.nativeAlpha.size(), 3u);
    // Each channel is premultiplied by alpha 0x80: 0xFF * 129 >> 8 = 0x80, 0x80 * 129 >> 8 = 0x40,
    // and 0x40 * 129 >> 8 = 0x20.
    EXPECT_EQ(image.nativeAlpha[1], 0x80804020u); // (c * 129) >> 8
    uint32_t* p = image.GetBits();
    EXPECT_EQ(p[0], 0xFF102030u);
    EXPECT_EQ(p[1] >> 24, 0x80u);
    // Undoing the premultiply loses precision, so the half-transparent colour comes back only to
    // within 2.
    EXPECT_NEAR(double((p[1] >> 16) & 0xFF), 255.0, 2.0);
    EXPECT_NEAR(double((p[1] >> 8) & 0xFF), 128.0, 2.0);
    // Alpha 0 premultiplies to black, so its colour cannot be recovered.
    EXPECT_EQ(p[2], 0x00000000u);
}

TEST(MemoryImageTest, NativeDataIn16BitFormats)
{
    MemoryImage image = FromPixels(1, 1, {0xFFFFFFFF});
    // White in R5G6B5 fills the low 16 bits and keeps alpha 0xFF on top.
    EXPECT_EQ(image.GetNativeAlphaData(PixelFormat::R5G6B5())[0], 0xFF00FFFFu);
    // Drops the R5G6B5 data so that the next call builds the 15-bit form.
    image.DeleteNativeData();
    EXPECT_EQ(image.GetNativeAlphaData(PixelFormat::X1R5G5B5())[0], 0xFF007FFFu);
}

TEST(MemoryImageTest, CopyIsDeep)
{
    MemoryImage image = Filled(2, 2, 0xFF112233);
    image.numCols = 2;
    image.animInfo = std::make_unique<AnimInfo>();
    image.animInfo->frameDelay = 7;
    // The copy gets its own pixels and its own AnimInfo, so changes to it leave the original
    // alone.
    MemoryImage copy(image);
    copy.animInfo->frameDelay = 9;
    copy.GetBits()[0] = 0;
    EXPECT_EQ(image.animInfo->frameDelay, 7);
    EXPECT_EQ(image.GetBits()[0], 0xFF112233u);
    EXPECT_EQ(copy.numCols, 2);
}

TEST(AnimInfoTest, SetUpRules)
{
    AnimInfo pingPong;
    pingPong.animType = AnimInfo::AnimType_PingPong;
    pingPong.frameDelay = 0;
    // Four frames ping-pong without repeating the ends, 0 1 2 3 2 1, which makes six cels; a delay
    // of 0 is raised to 1, so the cycle takes 6.
    pingPong.SetUp(4, 0, 0);
    EXPECT_EQ(pingPong.frameMap, (std::vector<int32_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(pingPong.numCels, 6);
    EXPECT_EQ(pingPong.frameDelay, 1);
    EXPECT_EQ(pingPong.totalAnimTime, 6);

    AnimInfo delays;
    delays.animType = AnimInfo::AnimType_Loop;
    delays.frameDelay = 3;
    // The two extra values set the first and last frame delays, and the middle two use frameDelay
    // 3: 10 + 3 + 3 + 20 = 36.
    delays.SetUp(4, 10, 20);
    EXPECT_EQ(delays.perFrameDelay, (std::vector<int32_t>{10, 3, 3, 20}));
    EXPECT_EQ(delays.totalAnimTime, 36);

    AnimInfo none;
    // Zero frames still gives one cel lasting 1.
    none.SetUp(0, 0, 0);
    EXPECT_EQ(none.numCels, 1);
    EXPECT_EQ(none.totalAnimTime, 1);
}

// One source pixel blitted onto one destination pixel.
struct BlendCase {
    const char* what;
    uint32_t dest, source;
    Color tint;
    int32_t mode;
    uint32_t expected;
};

TEST(MemoryImageTest, BlitBlendRules)
{
    // Where a colour is scaled, the result is value * factor >> 8: in the tint case 255 * 128 >> 8
    // = 0x7F, 255 * 64 >> 8 = 0x3F and 255 * 255 >> 8 = 0xFE. Additive cases add channels, clamp
    // at 0xFF (0x80 + 0x40 = 0xC0) and keep the destination alpha.
    const BlendCase cases[] = {
        {"opaque dest, half alpha", 0xFF000000, 0x80FFFFFF, Color::White, 0, 0xFF7F7F7F},
        {"general dest", 0x80000000, 0x80FF0000, Color::White, 0, 0xBFA90000},
        {"transparent dest keeps alpha", 0x00000000, 0x80C86432, Color::White, 0, 0x80C76331},
        {"opaque source replaces", 0x80123456, 0xFF654321, Color::White, 0, 0xFF654321},
        {"zero alpha skipped", 0x80123456, 0x00FFFFFF, Color::White, 0, 0x80123456},
        {"tint colour", 0xFF000000, 0xFFFFFFFF, Color(128, 64, 255, 255), 0, 0xFF7F3FFE},
        {"tint alpha", 0xFF000000, 0xFFFFFFFF, Color(255, 255, 255, 128), 0, 0xFF7F7F7F},
        {"tint alpha zero", 0xFF000000, 0xFFFFFFFF, Color(255, 255, 255, 0), 0, 0xFF000000},
        {"additive saturates", 0xFFFFFFFF, 0xFFFFFFFF, Color::White, 1, 0xFFFFFFFF},
        {"additive sums", 0xFF808080, 0xFF404040, Color::White, 1, 0xFFC0C0C0},
        {"additive keeps dest alpha", 0x40000000, 0xFF102030, Color::White, 1, 0x40102030},
        {"additive tinted", 0x40000000, 0xFFFFFFFF, Color(255, 0, 0, 128), 1, 0x407F0000},
        {"unknown mode draws nothing", 0xFF000000, 0xFFFFFFFF, Color::White, 2, 0xFF000000},
    };
    for (const BlendCase& c : cases) {
        MemoryImage dest = Filled(1, 1, c.dest);
        MemoryImage src = Filled(1, 1, c.source);
        dest.Blt(&src, 0, 0, {0, 0, 1, 1}, c.tint, c.mode);
        EXPECT_EQ(dest.GetBits()[0], c.expected) << c.what;
        // Blitting from an image marks it as drawn.
        EXPECT_TRUE(src.drawn);
    }
}

TEST(MemoryImageTest, AdditiveScalesBySourceAlphaOnlyWhenTheSourceHasPartialAlpha)
{
    MemoryImage partial = FromPixels(2, 1, {0x80FF0000, 0xFFFFFFFF});
    MemoryImage dest = Filled(2, 1, 0xFF000000);
    dest.Blt(&partial, 0, 0, {0, 0, 2, 1}, Color::White, 1);
    // The half-alpha red adds 255 * 128 >> 8 = 0x7F.
    EXPECT_EQ(dest.GetBits()[0], 0xFF7F0000u);
    EXPECT_EQ(dest.GetBits()[1], 0xFFFEFEFEu); // (255 * 255) >> 8
}

TEST(MemoryImageTest, FillRectAndClearRect)
{
    MemoryImage image = Filled(3, 1, 0x00000000);
    image.FillRect({0, 0, 1, 1}, Color(255, 0, 0, 128), 0);
    image.FillRect({1, 0, 1, 1}, Color(0, 255, 0, 255), 1); // mode ignored
    // The rectangle runs past the image edge and is clipped, so only pixel 2 is cleared.
    image.ClearRect({2, 0, 5, 5});
    // Half-alpha red on a transparent pixel keeps alpha 0x80 and gives red 0xFE.
    EXPECT_EQ(image.GetBits()[0], 0x80FE0000u);
    EXPECT_EQ(image.GetBits()[1], 0xFF00FF00u);
    EXPECT_EQ(image.GetBits()[2], 0u);
    EXPECT_TRUE(image.GuardIntact());
}

TEST(MemoryImageTest, DrawLinePixelRules)
{
    MemoryImage image = Filled(5, 5, 0xFF000000);
    image.DrawLine(0, 0, 4, 4, Color(255, 255, 255, 255), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(image.GetBits()[i * 5 + i], 0xFFFEFEFEu) << i;
    EXPECT_EQ(image.GetBits()[1], 0xFF000000u);

    MemoryImage half = Filled(3, 3, 0xFF000000);
    half.DrawLine(0, 0, 2, 1, Color(255, 255, 255, 128), 0);
    // Half alpha over black: 255 * 128 >> 8 = 0x7F.
    EXPECT_EQ(half.GetBits()[0], 0xFF7F7F7Fu);

    MemoryImage add = Filled(3, 3, 0xFF646464);
    add.DrawLine(2, 0, 0, 2, Color(200, 200, 200, 255), 1);
    // Additive 100 + 200 clamps at 255.
    EXPECT_EQ(add.GetBits()[2], 0xFFFFFFFFu);
    EXPECT_EQ(add.GetBits()[4], 0xFFFFFFFFu);

    MemoryImage straight = Filled(4, 2, 0xFF000000);
    straight.DrawLine(3, 1, 1, 1, Color(0, 0, 255, 255), 0); // horizontal: a fill over both ends
    // Row 1 is filled from x 1 to 3, so its x 0 (index 4) stays black.
    EXPECT_EQ(straight.GetBits()[4], 0xFF000000u);
    EXPECT_EQ(straight.GetBits()[5], 0xFF0000FFu);
    EXPECT_EQ(straight.GetBits()[7], 0xFF0000FFu);
}

TEST(MemoryImageTest, CoverageScanLines)
{
    MemoryImage image = Filled(3, 1, 0xFF000000);
    const uint8_t coverage[] = {0, 255, 127};
    const Span span{0, 0, 3};
    image.FillScanLinesWithCoverage(&span, 1, Color(255, 255, 255, 255), 0, coverage, 0, 0, 3, 1);
    EXPECT_EQ(image.GetBits()[0], 0xFF000000u); // g = 255 < 256: left
    // Full coverage writes the colour as it is, unlike the 0xFE of the scaled line blend.
    EXPECT_EQ(image.GetBits()[1], 0xFFFFFFFFu);
    EXPECT_EQ(image.GetBits()[2], 0xFF7E7E7Eu); // g = 255 * 128 >> 8 = 127, (255 * 127) >> 8
}

TEST(MemoryImageTest, DegenerateInputDrawsNothing)
{
    MemoryImage dest = Filled(8, 8, 0xFF203040);
    const std::vector<uint32_t> before = dest.bits;
    MemoryImage src = Filled(4, 4, 0xFFFFFFFF);
    Image notMemory;
    notMemory.width = notMemory.height = 4;
    MemoryImage empty;
    const Rect all{0, 0, 8, 8};
    dest.Blt(nullptr, 0, 0, {0, 0, 4, 4}, Color::White, 0);
    dest.Blt(&notMemory, 0, 0, {0, 0, 4, 4}, Color::White, 0);
    dest.Blt(&empty, 0, 0, {0, 0, 4, 4}, Color::White, 0);
    // A negative source width, a source rectangle outside the 4 by 4 image and a far-off position
    // each draw nothing.
    dest.Blt(&src, 0, 0, {0, 0, -4, 4}, Color::White, 0);
    dest.Blt(&src, 0, 0, {10, 10, 4, 4}, Color::White, 0);
    dest.Blt(&src, 2000000000, -2000000000, {0, 0, 4, 4}, Color::White, 0);
    dest.BltRotated(&src, NAN, 0, {0, 0, 4, 4}, all, Color::White, 0, 1.0, 0, 0);
    dest.BltRotated(&src, 1e30f, 0, {0, 0, 4, 4}, all, Color::White, 0, 1.0, 0, 0);
    // An empty clip rectangle.
    dest.BltF(&src, 0, 0, {0, 0, 4, 4}, {0, 0, 0, 0}, Color::White, 0);
    dest.StretchBlt(&src, {0, 0, 0, 5}, {0, 0, 4, 4}, all, Color::White, 0, false);
    // The source rectangle is 5 wide in a 4-wide image.
    dest.StretchBlt(&src, {0, 0, 5, 5}, {0, 0, 5, 4}, all, Color::White, 0, true);
    dest.StretchBlt(&src, {0, 0, -5, 5}, {0, 0, 4, 4}, all, Color::White, 0, false);
    Matrix3 huge;
    huge.m[0][0] = 1e30f;
    // A huge matrix with an empty clip, then a NaN position.
    dest.BltMatrix(&src, 0, 0, huge, {0, 0, 0, 0}, Color::White, 0, {0, 0, 4, 4}, false);
    dest.BltMatrix(&src, NAN, 0, Matrix3(), all, Color::White, 0, {0, 0, 4, 4}, false);
    dest.BltTrianglesTex(&src, nullptr, 3, all, Color::White, 0, 0, 0, false);
    const TriVertex line[1][3] = {{{0, 0, 0, 0, 0}, {4, 4, 1, 1, 0}, {8, 8, 1, 1, 0}}};
    // All three corners lie on one line, so the triangle has no area.
    dest.BltTrianglesTex(&src, line, 1, all, Color::White, 0, 0, 0, false);
    dest.DrawLine(1e300, 0, 5, 5, Color::White, 0);
    dest.DrawLineAA(NAN, 0, 5, 5, Color::White, 0);
    dest.FillRect({-5, -5, 3, 3}, Color::White, 0);
    // Null spans and null coverage with a count of 4.
    dest.FillScanLinesWithCoverage(nullptr, 4, Color::White, 0, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(dest.bits, before);
    EXPECT_TRUE(dest.GuardIntact());
}

TEST(MemoryImageTest, BlitClipsAtEveryEdgeAndKeepsTheGuard)
{
    MemoryImage src = Filled(4, 4, 0xFFFFFFFF);
    for (int32_t x : {-3, 0, 5, 7})
        for (int32_t y : {-3, 0, 5, 7}) {
            MemoryImage dest = Filled(8, 8, 0xFF000000);
            dest.Blt(&src, x, y, {0, 0, 4, 4}, Color::White, 0);
            int white = 0;
            for (int i = 0; i < 64; ++i)
                white += dest.GetBits()[i] == 0xFFFFFFFF;
            // The overlap of the 4 by 4 source with the 8 by 8 destination: at x -3 it is 1
            // column, at 5 it is 3, and at 7 it is 1.
            int w = std::min(x + 4, 8) - std::max(x, 0), h = std::min(y + 4, 8) - std::max(y, 0);
            EXPECT_EQ(white, std::max(w, 0) * std::max(h, 0)) << x << "," << y;
            EXPECT_TRUE(dest.GuardIntact());
        }
}

TEST(MemoryImageTest, MirroredBlitReversesColumnsOfTheClippedSource)
{
    MemoryImage src = FromPixels(3, 1, {0xFF000001, 0xFF000002, 0xFF000003});
    MemoryImage dest = Filled(4, 1, 0xFF000000);
    dest.BltMirror(&src, 1, 0, {0, 0, 3, 1}, Color::White, 0);
    // Destination 1 to 3 gets source values 3, 2, 1, followed by the guard word in bits.
    EXPECT_EQ(dest.bits, (std::vector<uint32_t>{0xFF000000, 0xFF000003, 0xFF000002, 0xFF000001,
                                                 MemoryImage::GuardValue}));
    MemoryImage clipped = Filled(2, 1, 0xFF000000);
    clipped.BltMirror(&src, -1, 0, {0, 0, 3, 1}, Color::White, 0);
    // At x -1, destination -1 would get the pixel with value 3 and is clipped, which leaves 2 and
    // 1.
    EXPECT_EQ(clipped.GetBits()[0], 0xFF000002u);
    EXPECT_EQ(clipped.GetBits()[1], 0xFF000001u);
}

TEST(MemoryImageTest, UnrotatedWholePixelDrawingMatchesThePlainBlit)
{
    std::vector<uint32_t> pixels;
    // Alpha varies from pixel to pixel as i * 37 % 256, starting at 0.
    for (uint32_t i = 0; i < 25; ++i)
        pixels.push_back(((i * 37) % 256) << 24 | (i * 0x0A0B0C));
    MemoryImage src = FromPixels(5, 5, pixels);
    MemoryImage plain = Filled(9, 9, 0xFF336699), viaF = plain, viaStretch = plain, viaMatrix = plain;
    plain.Blt(&src, 2, 3, {0, 0, 5, 5}, Color::White, 0);
    viaF.BltF(&src, 2, 3, {0, 0, 5, 5}, {0, 0, 9, 9}, Color::White, 0);
    viaStretch.StretchBlt(&src, {2, 3, 5, 5}, {0, 0, 5, 5}, {0, 0, 9, 9}, Color::White, 0, false);
    // BltMatrix places the source by its centre: 2 + 2.5 and 3 + 2.5 for the 5 by 5 source.
    viaMatrix.BltMatrix(&src, 2 + 2.5f, 3 + 2.5f, Matrix3(), {0, 0, 9, 9}, Color::White, 0, {0, 0, 5, 5}, false);
    // Whole-pixel, unscaled drawing through each path must match the plain Blt exactly.
    EXPECT_EQ(viaF.bits, plain.bits);
    EXPECT_EQ(viaStretch.bits, plain.bits);
    EXPECT_EQ(viaMatrix.bits, plain.bits);
}

TEST(MemoryImageTest, FastStretchPicksNearestSourcePixels)
{
    MemoryImage src = FromPixels(2, 1, {0xFF000001, 0xFF000002});
    MemoryImage dest = Filled(5, 1, 0xFF000000);
    // Two pixels stretch to four: destination 0 and 1 take source 0, and 2 and 3 take source 1,
    // but the clip ends before x 3, so pixel 3 stays black.
    dest.StretchBlt(&src, {0, 0, 4, 1}, {0, 0, 2, 1}, {0, 0, 3, 1}, Color::White, 0, true);
    EXPECT_EQ(dest.bits, (std::vector<uint32_t>{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000000, 0xFF000000,
                                                 MemoryImage::GuardValue}));
}

TEST(MemoryImageTest, SmoothShrinkAveragesCoveredPixels)
{
    MemoryImage src = FromPixels(4, 1, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF});
    MemoryImage dest = Filled(2, 1, 0xFF000000);
    // Each destination pixel covers one black and one white source pixel, so it averages near 128.
    dest.StretchBlt(&src, {0, 0, 2, 1}, {0, 0, 4, 1}, {0, 0, 2, 1}, Color::White, 0, false);
    EXPECT_NEAR(double(dest.GetBits()[0] & 0xFF), 128.0, 1.0);
    EXPECT_NEAR(double(dest.GetBits()[1] & 0xFF), 128.0, 1.0);
}

} // namespace
} // namespace Kiva
