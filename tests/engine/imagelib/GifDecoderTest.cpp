/*
 * Round-trips GIFs built by TestImages::Gif through GifDecoder by way of a temporary file. It
 * checks the decoded size and the ARGB pixels against the palette and indices, and that the
 * transparent index applies only with its flag. It also checks that bad headers and bad LZW codes
 * are refused, and that cutting the file short of its end always fails. Each Decode call writes a
 * new numbered file in the fixture's TempFolder, so no case overwrites the file of an earlier case
 * in the same test.
 */
#include <gtest/gtest.h>

#include "engine/imagelib/GifDecoder.h"
#include "tests/engine/imagelib/DecodeFile.h"
#include "tests/engine/imagelib/TestImages.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

// Builds 256 distinct RGB entries with no alpha byte. Red equals the index, so a wrong index shows
// as a wrong colour; the decoder is expected to add alpha 0xFF.
std::vector<uint32_t> Palette()
{
    std::vector<uint32_t> palette;
    for (uint32_t i = 0; i < 256; ++i)
        palette.push_back((i << 16) | ((255 - i) << 8) | (i * 7 & 0xFF));
    return palette;
}

class GifDecoderTest : public ::testing::Test {
protected:
    bool Decode(const std::vector<uint8_t>& bytes, PixelBuffer& out)
    {
        // count++ gives each call its own file name: image0.gif, image1.gif, and so on.
        return DecodeFile<GifDecoder>(folder.Write("image" + std::to_string(count++) + ".gif", bytes), out);
    }

    TempFolder folder;
    int count = 0;
};

TEST_F(GifDecoderTest, DecodesWhatTheEncoderWrote)
{
    struct Case {
        const char* what;
        int width, height, colours;
        TestImages::GifOptions options;
    } cases[] = {
        {"one pixel", 1, 1, 4, {}},
        {"small code size", 7, 5, 4, {.minimumCodeSize = 2}},
        {"repeats (code equal to the next entry)", 40, 30, 2, {.minimumCodeSize = 2}},
        {"full table and reset", 200, 150, 256, {}},
        {"interlaced", 9, 11, 16, {.interlaced = true, .minimumCodeSize = 4}},
        {"interlaced, one row", 5, 1, 16, {.interlaced = true, .minimumCodeSize = 4}},
        {"local palette", 6, 6, 256, {.localPalette = true}},
    };
    std::vector<uint32_t> palette = Palette();
    for (const Case& c : cases) {
        std::vector<uint8_t> indices;
        // A fixed seed makes the index pattern the same on every run.
        uint32_t seed = 12345;
        for (int i = 0; i < c.width * c.height; ++i) {
            seed = seed * 1103515245 + 12345;
            // Runs of equal indices make long table strings.
            indices.push_back(uint8_t((seed >> 24) % 3 == 0 ? (seed >> 16) % uint32_t(c.colours)
                                                            : (i == 0 ? 0 : indices.back())));
        }
        PixelBuffer out;
        ASSERT_TRUE(Decode(TestImages::Gif(c.width, c.height, palette, indices, c.options), out)) << c.what;
        ASSERT_EQ(out.width, c.width);
        ASSERT_EQ(out.height, c.height);
        for (size_t i = 0; i < indices.size(); ++i)
            ASSERT_EQ(out.pixels[i], 0xFF000000 | palette[indices[i]]) << c.what << " pixel " << i;
    }
}

TEST_F(GifDecoderTest, TransparentIndexOnlyWithItsFlag)
{
    std::vector<uint8_t> indices = {0, 1, 2, 3, 3, 2};
    PixelBuffer out;
    // Pixels 3 and 4 hold index 3, so they must come out fully transparent (0), while index 2
    // stays opaque.
    ASSERT_TRUE(Decode(TestImages::Gif(3, 2, Palette(), indices, {.transparentIndex = 3}), out));
    EXPECT_EQ(out.pixels[3], 0u);
    EXPECT_EQ(out.pixels[4], 0u);
    EXPECT_EQ(out.pixels[2], 0xFF000000 | Palette()[2]);

    // With the transparency bit cleared, index 3 must stay an opaque colour.
    ASSERT_TRUE(
        Decode(TestImages::Gif(3, 2, Palette(), indices, {.transparentIndex = 3, .transparencyBit = false}), out));
    for (uint32_t pixel : out.pixels)
        EXPECT_EQ(pixel >> 24, 0xFFu);
}

TEST_F(GifDecoderTest, RefusesBadFiles)
{
    std::vector<uint8_t> valid = TestImages::Gif(4, 4, Palette(), std::vector<uint8_t>(16, 1), {.minimumCodeSize = 2});
    // Overwrites bytes at offset at in a copy of valid; at + bytes.size() must stay within the
    // file.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> copy = valid;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + std::ptrdiff_t(at));
        return copy;
    };
    // 6 signature + 7 screen + 768 palette + 19 application extension.
    const size_t descriptor = 6 + 7 + 768 + 19;
    // An image descriptor is 10 bytes long, so the next byte holds the LZW minimum code size. A
    // width field at descriptor + 5 follows the 1-byte separator and two 2-byte offsets.
    const size_t codeSize = descriptor + 10;
    // Codes of 3 bits: clear (4), literal 0, then 7 while the next entry is 6.
    std::vector<uint8_t> badCode = valid;
    // Cuts the file just after the code size byte, then appends a sub-block length, that many code
    // bytes, a zero terminator and the ';' trailer.
    badCode.resize(codeSize + 1);
    badCode.insert(badCode.end(), {2, 0xC4, 0x01, 0, ';'});
    // First code after a clear that is not a colour.
    std::vector<uint8_t> badFirst = valid;
    badFirst.resize(codeSize + 1);
    // Same layout with a single code byte.
    badFirst.insert(badFirst.end(), {1, 0x34, 0, ';'});

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"wrong signature", with(0, {'G', 'I', 'F', '8', '8'})},
        {"huge size", with(descriptor + 5, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"zero width", with(descriptor + 5, {0, 0})},
        {"code size 0", with(codeSize, {0})},
        {"code size 12", with(codeSize, {12})},
        {"code out of range", badCode},
        {"first code not a colour", badFirst},
        {"trailer before image", with(descriptor - 19, {';'})},
        {"unknown block", with(descriptor - 19, {'x'})},
        {"empty", {}},
    };
    // descriptor - 19 is where the application extension starts, so the 'trailer before image' and
    // 'unknown block' cases replace its introducer.
    for (const Case& c : cases) {
        PixelBuffer out;
        EXPECT_FALSE(Decode(c.bytes, out)) << c.what;
        // A refused file must leave the buffer empty, not partly filled.
        EXPECT_TRUE(out.pixels.empty()) << c.what;
    }
}

TEST_F(GifDecoderTest, TruncatedFilesNeverGivePartialImages)
{
    std::vector<uint8_t> indices;
    for (int i = 0; i < 30 * 20; ++i)
        indices.push_back(uint8_t(i % 37));
    std::vector<uint8_t> valid = TestImages::Gif(30, 20, Palette(), indices);
    size_t lastDataByte = valid.size() - 4; // the end code's byte, terminator, trailer
    // Every length below 800 is tried, covering the header, palette and first data bytes one at a
    // time; after that every seventh length keeps the loop short. The loop stops short of the end
    // code's byte.
    for (size_t length = 0; length < lastDataByte - 1; length += (length < 800 ? 1 : 7)) {
        PixelBuffer out;
        EXPECT_FALSE(Decode(std::vector<uint8_t>(valid.begin(), valid.begin() + std::ptrdiff_t(length)), out))
            << length;
    }
}

} // namespace
} // namespace Kiva
