/*
 * Checks the TGA decoder against files built by TestImages::Tga and written to a temporary folder.
 * The one accepted layout must decode to exactly the given pixels, and every other variant must be
 * refused with nothing left in the output buffer.
 */
#include <gtest/gtest.h>

#include "engine/imagelib/TgaDecoder.h"
#include "tests/engine/imagelib/DecodeFile.h"
#include "tests/engine/imagelib/TestImages.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

TEST(TgaDecoderTest, ReadsTheAcceptedLayout)
{
    TempFolder folder;
    std::vector<uint32_t> pixels = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x12345678, 0xFFFFFFFF, 0x01020304};
    PixelBuffer out;
    // The defaults give descriptor 0x28 and 32 bits per pixel. That is the only pair this test
    // expects to decode.
    ASSERT_TRUE(DecodeFile<TgaDecoder>(folder.Write("a.tga", TestImages::Tga(3, 2, pixels)), out));
    EXPECT_EQ(out.width, 3);
    EXPECT_EQ(out.height, 2);
    EXPECT_EQ(out.pixels, pixels);
}

TEST(TgaDecoderTest, RefusesEverythingElse)
{
    TempFolder folder;
    std::vector<uint32_t> four(4, 0xFF000000);
    std::vector<uint8_t> truncated = TestImages::Tga(2, 2, four);
    // Dropping the last byte leaves the final pixel one byte short.
    truncated.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"bottom-left origin", TestImages::Tga(2, 2, four, 0x08)},
        {"no alpha bits", TestImages::Tga(2, 2, four, 0x20)},
        {"descriptor 0", TestImages::Tga(2, 2, four, 0x00)},
        {"24 bits", TestImages::Tga(2, 2, four, 0x28, 24)},
        {"pixels cut short", truncated},
        {"huge size, no pixels", TestImages::Tga(65535, 65535, {})},
        {"zero size", TestImages::Tga(0, 5, {})},
        {"header cut short", std::vector<uint8_t>(10, 0)},
    };
    for (const Case& c : cases) {
        PixelBuffer out;
        EXPECT_FALSE(DecodeFile<TgaDecoder>(folder.Write("bad.tga", c.bytes), out)) << c.what;
        // A refused file must leave the buffer empty, not partly filled.
        EXPECT_TRUE(out.pixels.empty()) << c.what;
    }
}

} // namespace
} // namespace Kiva
