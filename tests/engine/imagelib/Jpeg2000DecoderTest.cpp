/*
 * Writes JPEG 2000 code streams and JP2 files through OpenJPEG, then checks that Jpeg2000Decoder
 * reads them back as exact opaque ARGB, with grey spread equally over three channels. It also
 * checks that empty, unsigned and truncated data is refused with no pixels.
 */
#include <gtest/gtest.h>

#include <openjpeg.h>

#include "engine/imagelib/ImageLib.h"
#include "engine/imagelib/Jpeg2000Decoder.h"
#include "tests/engine/imagelib/DecodeFile.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

// Encodes components (each width x height samples of 8 bits) losslessly.
bool WriteJpeg2000(const std::string& path, OPJ_CODEC_FORMAT format, int width, int height,
    const std::vector<std::vector<int>>& components)
{
    std::vector<opj_image_cmptparm_t> parameters(components.size());
    for (opj_image_cmptparm_t& p : parameters) {
        // Each component is cleared first, so only 1:1 sampling, the image size and 8-bit
        // precision are set and the remaining fields stay zero.
        p = {};
        p.dx = p.dy = 1;
        p.w = OPJ_UINT32(width);
        p.h = OPJ_UINT32(height);
        p.prec = 8;
    }
    opj_image_t* image = opj_image_create(OPJ_UINT32(components.size()), parameters.data(),
        components.size() == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    // The image extent has to match the component size.
    image->x1 = OPJ_UINT32(width);
    image->y1 = OPJ_UINT32(height);
    for (size_t c = 0; c < components.size(); ++c)
        std::copy(components[c].begin(), components[c].end(), image->comps[c].data);
    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    // Two resolution levels; every other encoder setting keeps its default.
    settings.numresolution = 2;
    opj_codec_t* codec = opj_create_compress(format);
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    // && stops at the first step that fails; the cleanup below runs either way.
    bool written = opj_setup_encoder(codec, &settings, image) && opj_start_compress(codec, image, stream)
        && opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return written;
}

TEST(Jpeg2000DecoderTest, DecodesCodeStreamsAndFilesOpaque)
{
    const int width = 8, height = 6;
    std::vector<int> red, green, blue;
    // With 48 pixels every sample stays within 8 bits; red peaks at 47 * 5 = 235.
    for (int i = 0; i < width * height; ++i) {
        red.push_back(i * 5);
        green.push_back(255 - i);
        blue.push_back((i * 37) & 0xFF);
    }
    TempFolder folder;
    struct Case {
        const char* name;
        OPJ_CODEC_FORMAT format;
        std::vector<std::vector<int>> components;
    } cases[] = {
        {"colour.j2k", OPJ_CODEC_J2K, {red, green, blue}},
        {"colour.jp2", OPJ_CODEC_JP2, {red, green, blue}},
        {"grey.jp2", OPJ_CODEC_JP2, {green}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteJpeg2000(folder / c.name, c.format, width, height, c.components)) << c.name;
        PixelBuffer out;
        ASSERT_TRUE(DecodeFile<Jpeg2000Decoder>(folder / c.name, out)) << c.name;
        ASSERT_EQ(out.width, width);
        ASSERT_EQ(out.height, height);
        bool grey = c.components.size() == 1;
        for (size_t i = 0; i < out.pixels.size(); ++i) {
            uint32_t r = uint32_t(c.components[0][i]);
            uint32_t g = grey ? r : uint32_t(c.components[1][i]);
            uint32_t b = grey ? r : uint32_t(c.components[2][i]);
            // Grey takes its single component for red, green and blue alike.
            ASSERT_EQ(out.pixels[i], 0xFF000000 | r << 16 | g << 8 | b) << c.name << " pixel " << i;
        }
    }
    // Found by the extension search too.
    PixelBuffer out;
    // The folder holds colour.j2k, colour.jp2 and grey.jp2, so the bare name 'grey' must reach
    // grey.jp2.
    EXPECT_TRUE(ImageLib::GetPixels(folder / "grey", false, out));
}

TEST(Jpeg2000DecoderTest, RefusesOtherData)
{
    TempFolder folder;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"no signature", std::vector<uint8_t>(64, 0x11)},
        {"code stream signature, then junk", {0xFF, 0x4F, 0xFF, 0x51, 0, 1, 2, 3, 4, 5, 6, 7}},
        {"file signature, then nothing", {0, 0, 0, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A}},
    };
    for (const Case& c : cases) {
        PixelBuffer out;
        // Every case rewrites the same bad.j2k file.
        EXPECT_FALSE(DecodeFile<Jpeg2000Decoder>(folder.Write("bad.j2k", c.bytes), out)) << c.what;
        EXPECT_TRUE(out.pixels.empty()) << c.what;
    }
}

} // namespace
} // namespace Kiva
