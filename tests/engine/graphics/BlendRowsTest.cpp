#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/BlendRows.h"

namespace Kiva {
namespace {

// Every alpha value against varied colours, whole groups of four transparent
// or opaque pixels (which the vector loop short-cuts), destinations whose
// alpha byte is not 255, and an odd length so the vector loop leaves a tail
// for the plain one.
TEST(BlendRowsTest, VectorAndPlainLoopsGiveTheSamePixels)
{
    std::vector<uint32_t> source, dest;
    uint32_t seed = 7;
    for (uint32_t i = 0; i < 4099; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t group = (i / 4) % 3;
        uint32_t alpha = i < 256 ? i : (i < 1024 && group != 2 ? (group == 0 ? 0 : 255) : seed >> 24);
        source.push_back((alpha << 24) | (seed & 0xFFFFFF));
        dest.push_back((i % 5 == 0 ? 0x7F000000u : 0xFF000000u) | ((seed >> 5) & 0xFFFFFF));
    }
    for (uint32_t tint : {0xFFFFFFFFu, 0x80FF8040u, 0xFF102030u, 0x01FFFFFFu}) {
        bool tinted = tint != 0xFFFFFFFFu;
        std::vector<uint32_t> plain = dest, vector = dest;
        BlendRows::OverOpaque(plain.data(), source.data(), int32_t(source.size()), tint, tinted, false);
        BlendRows::OverOpaque(vector.data(), source.data(), int32_t(source.size()), tint, tinted, true);
        EXPECT_EQ(plain, vector) << std::hex << tint;
        EXPECT_NE(plain, dest);
        for (bool sourceHasAlpha : {false, true}) {
            std::vector<uint32_t> addPlain = dest, addVector = dest;
            BlendRows::Add(addPlain.data(), source.data(), int32_t(source.size()), tint, tinted, sourceHasAlpha, false);
            BlendRows::Add(addVector.data(), source.data(), int32_t(source.size()), tint, tinted, sourceHasAlpha, true);
            EXPECT_EQ(addPlain, addVector) << std::hex << tint << " " << sourceHasAlpha;
        }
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

} // namespace
} // namespace Kiva
