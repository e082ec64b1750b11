#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/graphics/BlendRows.h"
#include "engine/graphics/CpuFeatures.h"

namespace Kiva {
namespace {

// The vector forms this processor runs; each must give the plain pixels.
std::vector<BlendRows::Loop> VectorLoops()
{
    std::vector<BlendRows::Loop> loops{BlendRows::Loop_Sse2};
    if (CpuFeatures::HasAvx2())
        loops.push_back(BlendRows::Loop_Avx2);
    return loops;
}

const uint32_t kTints[] = {0xFFFFFFFFu, 0x80FF8040u, 0xFF102030u, 0x01FFFFFFu};

uint32_t NextRandom(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

// Every alpha value against varied colours, whole groups of transparent or
// opaque pixels (which the vector loops short-cut), destinations whose alpha
// byte is not 255, and an odd length so the vector loop leaves a tail.
struct Rows {
    std::vector<uint32_t> source, dest;
    Rows()
    {
        uint32_t seed = 7;
        for (uint32_t i = 0; i < 4099; ++i) {
            NextRandom(seed);
            const uint32_t group = (i / 8) % 3;
            uint32_t alpha = i < 256 ? i : (i < 1024 && group != 2 ? (group == 0 ? 0 : 255) : seed >> 24);
            source.push_back((alpha << 24) | (seed & 0xFFFFFF));
            dest.push_back((i % 5 == 0 ? 0x7F000000u : 0xFF000000u) | ((seed >> 5) & 0xFFFFFF));
        }
    }
};

TEST(BlendRowsTest, VectorAndPlainLoopsGiveTheSamePixels)
{
    const Rows rows;
    const std::vector<uint32_t>& source = rows.source;
    for (uint32_t tint : kTints) {
        bool tinted = tint != 0xFFFFFFFFu;
        std::vector<uint32_t> plain = rows.dest;
        BlendRows::OverOpaque(plain.data(), source.data(), int32_t(source.size()), tint, tinted, false);
        EXPECT_NE(plain, rows.dest);
        for (BlendRows::Loop loop : VectorLoops()) {
            std::vector<uint32_t> vector = rows.dest;
            BlendRows::OverOpaque(vector.data(), source.data(), int32_t(source.size()), tint, tinted, loop);
            EXPECT_EQ(plain, vector) << std::hex << tint << " loop " << loop;
        }
        std::vector<uint32_t> best = rows.dest;
        BlendRows::OverOpaque(best.data(), source.data(), int32_t(source.size()), tint, tinted, true);
        EXPECT_EQ(plain, best) << std::hex << tint;
        for (bool sourceHasAlpha : {false, true}) {
            std::vector<uint32_t> addPlain = rows.dest, addVector = rows.dest;
            BlendRows::Add(addPlain.data(), source.data(), int32_t(source.size()), tint, tinted, sourceHasAlpha, false);
            BlendRows::Add(addVector.data(), source.data(), int32_t(source.size()), tint, tinted, sourceHasAlpha, true);
            EXPECT_EQ(addPlain, addVector) << std::hex << tint << " " << sourceHasAlpha;
        }
    }
}

// Short rows of every length up to three vector groups: the partial last
// group of the wide loop must neither read nor write past the row's end.
TEST(BlendRowsTest, ShortRowsLeaveThePixelsAfterTheirEnd)
{
    const Rows rows;
    for (BlendRows::Loop loop : VectorLoops())
        for (int32_t n = 0; n <= 24; ++n) {
            std::vector<uint32_t> plain(rows.dest.begin(), rows.dest.begin() + 32), vector = plain;
            BlendRows::OverOpaque(plain.data(), rows.source.data() + 300, n, 0xC0FFA050u, true, false);
            BlendRows::OverOpaque(vector.data(), rows.source.data() + 300, n, 0xC0FFA050u, true, loop);
            EXPECT_EQ(plain, vector) << "n " << n << " loop " << loop;
            EXPECT_TRUE(std::equal(plain.begin() + n, plain.end(), rows.dest.begin() + n)) << n;
        }
}

TEST(BlendRowsTest, EndPointsOfTheRule)
{
    uint32_t d[4] = {0xFF102030, 0xFF102030, 0xFF000000, 0xFF000000};
    const uint32_t s[4] = {0x00FFFFFF, 0xFFABCDEF, 0x80FFFFFF, 0x80FFFFFF};
    BlendRows::OverOpaque(d, s, 4, 0xFFFFFFFF, false, true);
    EXPECT_EQ(d[0], 0xFF102030u); // alpha 0: untouched
    EXPECT_EQ(d[1], 0xFFABCDEFu); // alpha 255: copied
    EXPECT_EQ(d[2], 0xFF7F7F7Fu); // (255 * 128) >> 8
}

// Walks through a 13 x 11 texture: inside, across its edges and wholly
// outside (opaque black), forwards, backwards, diagonally, magnified and
// minified, with lengths that leave partial vector groups.
TEST(BlendRowsTest, NearestTexelSpansGiveThePlainPixels)
{
    const Rows rows;
    const int32_t w = 13, h = 11;
    const uint32_t* texels = rows.source.data() + 100;
    struct Case {
        int32_t u, v, du, dv, n;
    };
    const Case cases[] = {
        {0, 0, 0x10000, 0, 13},            // one texel row exactly
        {0x8000, 0x58000, 0x4000, 0x1000, 50}, // magnified, runs off the right edge
        {0xC8000, 0xA8000, -0x10000, -0x8000, 31}, // backwards through the top-left corner
        {-0x30000, 0x20000, 0x9000, 0x3000, 29},  // starts left of the texture
        {0x20000, -0x50000, 0x1000, 0x11000, 17},  // enters from above, leaves below
        {0x200000, 0x200000, 0x100, 0x100, 9},     // wholly outside
        {0x10000, 0x10000, 0x28000, 0x18000, 7},   // minified, shorter than a group
        {0x60000, 0x30000, 0, 0, 1},                // one pixel
    };
    for (const Case& c : cases)
        for (uint32_t tint : kTints) {
            const bool tinted = tint != 0xFFFFFFFFu;
            const BlendRows::TexelWalk walk{texels, w, h, c.u, c.v, c.du, c.dv};
            std::vector<uint32_t> plain(rows.dest.begin(), rows.dest.begin() + c.n + 8);
            BlendRows::OverOpaqueNearest(plain.data(), c.n, walk, tint, tinted, BlendRows::Loop_Plain);
            for (BlendRows::Loop loop : VectorLoops()) {
                std::vector<uint32_t> vector(rows.dest.begin(), rows.dest.begin() + c.n + 8);
                BlendRows::OverOpaqueNearest(vector.data(), c.n, walk, tint, tinted, loop);
                EXPECT_EQ(plain, vector) << std::hex << c.u << " " << c.v << " " << tint << " loop " << loop;
            }
        }
}

// A batch of spans with shared steps (the rows of one triangle) gives what
// drawing them one at a time by the plain loop gives.
TEST(BlendRowsTest, BatchedNearestSpansGiveThePlainPixels)
{
    const Rows rows;
    const int32_t w = 13, h = 11, pitch = 40;
    const BlendRows::TexelWalk steps{rows.source.data() + 100, w, h, 0, 0, 0x9000, -0x3000};
    std::vector<BlendRows::SpanStart> starts;
    std::vector<uint32_t> plain(rows.dest.begin(), rows.dest.begin() + 12 * pitch);
    for (int32_t row = 0; row < 12; ++row) {
        const int32_t x = row % 5, n = 1 + (row * 7) % 33;
        const int32_t u = -0x20000 + row * 0x11000, v = 0x80000 + row * 0x7000;
        starts.push_back({nullptr, n, u, v});
        BlendRows::TexelWalk one = steps;
        one.u = u;
        one.v = v;
        BlendRows::OverOpaqueNearest(plain.data() + row * pitch + x, n, one, 0xB0FFC080u, true, BlendRows::Loop_Plain);
    }
    for (BlendRows::Loop loop : VectorLoops()) {
        std::vector<uint32_t> batched(rows.dest.begin(), rows.dest.begin() + 12 * pitch);
        for (int32_t row = 0; row < 12; ++row)
            starts[size_t(row)].d = batched.data() + row * pitch + row % 5;
        BlendRows::OverOpaqueNearestLoop(true, loop)(starts.data(), int32_t(starts.size()), steps, 0xB0FFC080u);
        EXPECT_EQ(plain, batched) << "loop " << loop;
    }
}

TEST(BlendRowsTest, NearestTexelOutsideTheTextureIsOpaqueBlack)
{
    const uint32_t texel = 0xFF00FF00u;
    uint32_t d[3] = {0xFF808080u, 0xFF808080u, 0xFF808080u};
    // Texel x = -1, 0, 1 of a 1 x 1 texture.
    const BlendRows::TexelWalk walk{&texel, 1, 1, -0x10000, 0, 0x10000, 0};
    BlendRows::OverOpaqueNearest(d, 3, walk, 0xFFFFFFFFu, false, BlendRows::BestLoop());
    EXPECT_EQ(d[0], 0xFF000000u);
    EXPECT_EQ(d[1], 0xFF00FF00u);
    EXPECT_EQ(d[2], 0xFF000000u);
}

} // namespace
} // namespace Kiva
