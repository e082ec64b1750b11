/*
 * Tests JpegDecoder on colour JPEGs from ImageWriter and on a grey JPEG written directly through
 * libjpeg. Lossy colours are compared per channel within a tolerance. A file cut inside its scan
 * data must still decode at full size. Empty data, bare markers, a cut header and text must be
 * refused with no pixels.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

#include "engine/imagelib/ImageWriter.h"
#include "engine/imagelib/JpegDecoder.h"
#include "tests/engine/imagelib/DecodeFile.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

// Compares all four bytes, alpha included, each within tolerance.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// A greyscale JPEG written straight through libjpeg.
void WriteGreyJpeg(const std::string& path, int width, int height, uint8_t value)
{
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, stream);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // libjpeg's jpeg_set_defaults reads in_color_space, so it must follow the lines that set the
    // colour space and component count.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width), value);
    JSAMPROW rows[1] = {row.data()};
    // Writes one row per call, the same row each time, until every scanline is done.
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(stream);
}

class JpegDecoderTest : public ::testing::Test {
protected:
    // A 64 x 48 image: left half red, right half blue, opaque.
    std::vector<uint32_t> TwoColours()
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                pixels.push_back(x < 32 ? 0xFFE00000 : 0x400000E0); // alpha is not written
        return pixels;
    }

    TempFolder folder;
};

TEST_F(JpegDecoderTest, ColourAndGreyImages)
{
    std::vector<uint32_t> pixels = TwoColours();
    ASSERT_TRUE(ImageWriter::WriteJPEG(folder / "c.jpg", pixels.data(), 64, 48));
    PixelBuffer out;
    ASSERT_TRUE(DecodeFile<JpegDecoder>(folder / "c.jpg", out));
    ASSERT_EQ(out.width, 64);
    ASSERT_EQ(out.height, 48);
    // Samples at x 5 and x 60 lie well away from the colour change at x 32. The blue side is
    // expected opaque even though its source alpha was 0x40.
    EXPECT_TRUE(Near(out.pixels[10 * 64 + 5], 0xFFE00000, 12)) << std::hex << out.pixels[10 * 64 + 5];
    EXPECT_TRUE(Near(out.pixels[10 * 64 + 60], 0xFF0000E0, 12)) << std::hex << out.pixels[10 * 64 + 60];

    WriteGreyJpeg(folder / "g.jpg", 16, 8, 0x90);
    ASSERT_TRUE(DecodeFile<JpegDecoder>(folder / "g.jpg", out));
    EXPECT_EQ(out.width, 16);
    for (uint32_t pixel : out.pixels)
        ASSERT_EQ(pixel, 0xFF909090);
}

TEST_F(JpegDecoderTest, TruncatedFileStillGivesTheFullSize)
{
    // Noise, so that the scan data is most of the file.
    std::vector<uint32_t> pixels = TwoColours();
    uint32_t seed = 7;
    // Rows 0 to 15 keep their colours; noise fills rows 16 onward.
    for (size_t i = 64 * 16; i < pixels.size(); ++i)
        pixels[i] = (seed = seed * 1103515245 + 12345) >> 8;
    ASSERT_TRUE(ImageWriter::WriteJPEG(folder / "c.jpg", pixels.data(), 64, 48));
    std::vector<uint8_t> bytes = TempFolder::Read(folder / "c.jpg");
    ASSERT_GT(bytes.size(), 2000u);
    // Keeping two thirds of a file over 2000 bytes that is mostly scan data cuts it inside the
    // scan, after the header.
    bytes.resize(bytes.size() * 2 / 3);
    PixelBuffer out;
    ASSERT_TRUE(DecodeFile<JpegDecoder>(folder.Write("cut.jpg", bytes), out));
    EXPECT_EQ(out.width, 64);
    EXPECT_EQ(out.height, 48);
    EXPECT_EQ(out.pixels.size(), 64u * 48u);
    EXPECT_TRUE(Near(out.pixels[0], 0xFFE00000, 12)); // the first rows decode normally
}

TEST_F(JpegDecoderTest, RefusesWhatIsNotAJpeg)
{
    std::vector<uint32_t> pixels = TwoColours();
    ASSERT_TRUE(ImageWriter::WriteJPEG(folder / "c.jpg", pixels.data(), 64, 48));
    std::vector<uint8_t> good = TempFolder::Read(folder / "c.jpg");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"start marker only", {0xFF, 0xD8}},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
        {"text", std::vector<uint8_t>(500, 'j')},
    };
    for (const Case& c : cases) {
        PixelBuffer out;
        EXPECT_FALSE(DecodeFile<JpegDecoder>(folder.Write("bad.jpg", c.bytes), out)) << c.what;
        EXPECT_TRUE(out.pixels.empty()) << c.what;
    }
}

} // namespace
} // namespace Kiva
