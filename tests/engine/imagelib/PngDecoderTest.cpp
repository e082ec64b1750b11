/*
 * Writes PNGs of several colour types, bit depths, palettes and with Adam7 interlacing directly
 * through libpng. It checks that PngDecoder expands each one to 32-bit ARGB, and that ImageWriter
 * and PngDecoder round-trip pixels exactly, alpha included. Empty, cut, corrupt, oversized and
 * non-PNG data must fail with no pixels.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <png.h>

#include "engine/imagelib/ImageWriter.h"
#include "engine/imagelib/PngDecoder.h"
#include "tests/engine/imagelib/DecodeFile.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

// Writes a PNG of any colour type straight through libpng; rows are packed
// as the format stores them.
struct PngSpec {
    int width, height, colourType, bitDepth;
    bool interlaced;
    // One byte vector per row, in the file's own layout: packed bits below 8 bits, big-endian
    // pairs at 16 bits.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette;
    // One alpha value per palette entry, taken in order.
    std::vector<uint8_t> transparency;
};

bool WritePng(const std::string& path, const PngSpec& picture)
{
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, stream);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), picture.bitDepth, picture.colourType,
        picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    // PLTE and tRNS are written only when the spec has them.
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
    if (!picture.transparency.empty())
        png_set_tRNS(png, info, picture.transparency.data(), int(picture.transparency.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& row : picture.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(stream);
    return true;
}

TEST(PngDecoderTest, ExpandsEveryLayoutToArgb)
{
    struct Case {
        const char* what;
        PngSpec picture;
        // The 16-bit case expects each sample's high byte: 0x12FF becomes 0x12. Two-bit grey
        // values 0 to 3 scale by 0x55. Palette entries 0 and 1 take alphas 0 and 128, and entry 2,
        // which has no alpha value, stays opaque.
        std::vector<uint32_t> expected;
    } cases[] = {
        {"rgb", {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {{1, 2, 3, 250, 251, 252}}, {}, {}},
         {0xFF010203, 0xFFFAFBFC}},
        {"rgba 16-bit", {1, 1, PNG_COLOR_TYPE_RGBA, 16, false, {{0x12, 0xFF, 0x34, 0, 0x56, 0, 0x80, 0}}, {}, {}},
         {0x80123456}},
        {"grey 2-bit", {4, 1, PNG_COLOR_TYPE_GRAY, 2, false, {{0b00011011}}, {}, {}},
         {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        {"grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{0x40, 0x7F}}, {}, {}}, {0x7F404040}},
        {"palette with transparency",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {{0, 1, 2}}, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, {0, 128}},
         {0x000A141E, 0x8028323C, 0xFF46505A}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        // Every case overwrites the same path.
        std::string path = folder / "case.png";
        ASSERT_TRUE(WritePng(path, c.picture));
        PixelBuffer out;
        ASSERT_TRUE(DecodeFile<PngDecoder>(path, out)) << c.what;
        EXPECT_EQ(out.width, c.picture.width);
        EXPECT_EQ(out.pixels, c.expected) << c.what;
    }
}

TEST(PngDecoderTest, DeinterlacesAdam7)
{
    // A 9 by 9 image gives the seven Adam7 passes uneven sizes.
    PngSpec picture {9, 9, PNG_COLOR_TYPE_RGB, 8, true, {}, {}, {}};
    std::vector<uint32_t> expected;
    for (int y = 0; y < 9; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 9; ++x) {
            row.insert(row.end(), {uint8_t(x * 20), uint8_t(y * 20), 7});
            expected.push_back(0xFF000007 | uint32_t(x * 20) << 16 | uint32_t(y * 20) << 8);
        }
        picture.rows.push_back(row);
    }
    TempFolder folder;
    ASSERT_TRUE(WritePng(folder / "i.png", picture));
    PixelBuffer out;
    ASSERT_TRUE(DecodeFile<PngDecoder>(folder / "i.png", out));
    EXPECT_EQ(out.pixels, expected);
}

TEST(PngDecoderTest, WriterAndReaderAgreeExactly)
{
    // Includes alpha 0 and partial alphas, each of which must survive with its colour unchanged.
    std::vector<uint32_t> pixels = {0x00000000, 0x80FF0000, 0xFF00FF00, 0x400000FF, 0x12345678, 0xFFFFFFFF};
    TempFolder folder;
    ASSERT_TRUE(ImageWriter::WritePNG(folder / "w.png", pixels.data(), 3, 2));
    PixelBuffer out;
    ASSERT_TRUE(DecodeFile<PngDecoder>(folder / "w.png", out));
    EXPECT_EQ(out.width, 3);
    EXPECT_EQ(out.height, 2);
    EXPECT_EQ(out.pixels, pixels);

    EXPECT_FALSE(ImageWriter::WritePNG(folder / "no/such/folder/x.png", pixels.data(), 3, 2));
    // A zero width must be refused.
    EXPECT_FALSE(ImageWriter::WritePNG(folder / "empty.png", pixels.data(), 0, 2));
}

TEST(PngDecoderTest, RefusesBrokenFiles)
{
    TempFolder folder;
    std::vector<uint32_t> pixels(64 * 64, 0xFF336699);
    ASSERT_TRUE(ImageWriter::WritePNG(folder / "good.png", pixels.data(), 64, 64));
    std::vector<uint8_t> good = TempFolder::Read(folder / "good.png");
    std::vector<uint8_t> corrupt = good;
    // Flipping bits in the middle of the file lands in the compressed data.
    corrupt[good.size() / 2] ^= 0x55;
    std::vector<uint8_t> huge = good;
    // Width 0x7FFFFFFF in the header chunk (its checksum is then wrong too).
    huge[16] = 0x7F;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"cut in the data", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
        {"corrupt data", corrupt},
        {"huge width", huge},
        {"not a png", std::vector<uint8_t>(100, 'x')},
    };
    for (const Case& c : cases) {
        PixelBuffer out;
        // Every case reuses bad.png.
        EXPECT_FALSE(DecodeFile<PngDecoder>(folder.Write("bad.png", c.bytes), out)) << c.what;
        EXPECT_TRUE(out.pixels.empty()) << c.what;
    }
}

} // namespace
} // namespace Kiva
