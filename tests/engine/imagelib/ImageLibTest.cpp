/*
 * Checks how ImageLib finds and loads files in a TempFolder. It covers which file wins for a bare
 * or mismatched name, how a separate alpha file named with a leading or trailing underscore
 * supplies alpha, loading from a PakInterface archive through a differently written path, and
 * writing PNG and JPEG back. The fixture helpers write files of a single colour, so the first
 * loaded pixel shows which file was read.
 */
#include <gtest/gtest.h>

#include "engine/imagelib/ImageLib.h"
#include "engine/imagelib/ImageWriter.h"
#include "engine/resource/PakArchiveFormat.h"
#include "engine/resource/PakInterface.h"
#include "tests/engine/imagelib/TestImages.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

// Files of each format whose single colour tells which one was loaded.
class ImageLibTest : public ::testing::Test {
protected:
    void Tga(const std::string& name, int w, int h, uint32_t colour)
    {
        folder.Write(name, TestImages::Tga(w, h, std::vector<uint32_t>(size_t(w * h), colour)));
    }
    void Png(const std::string& name, int w, int h, uint32_t colour)
    {
        std::vector<uint32_t> pixels(size_t(w * h), colour);
        ASSERT_TRUE(ImageWriter::WritePNG(folder / name, pixels.data(), w, h));
    }
    void Jpg(const std::string& name, int w, int h, uint32_t colour)
    {
        std::vector<uint32_t> pixels(size_t(w * h), colour);
        ASSERT_TRUE(ImageWriter::WriteJPEG(folder / name, pixels.data(), w, h));
    }
    void Gif(const std::string& name, int w, int h, uint32_t colour)
    {
        // GIF palette entries have no alpha byte, so colour loses its top byte, and every pixel
        // uses index 0.
        folder.Write(name, TestImages::Gif(w, h, {colour & 0xFFFFFF}, std::vector<uint8_t>(size_t(w * h), 0)));
    }

    // The first pixel of name, or 1 when nothing loads.
    uint32_t Load(const std::string& name, bool alpha = false)
    {
        PixelBuffer out;
        // 1 cannot be a real result here, because every expected pixel has a nonzero alpha byte.
        return ImageLib::GetPixels(folder / name, alpha, out) ? out.pixels[0] : 1;
    }

    TempFolder folder;
};

TEST_F(ImageLibTest, ExtensionOrder)
{
    Png("ball.png", 2, 2, 0xFF0000FF);
    Jpg("ball.jpg", 8, 8, 0xFF000000);
    Gif("ball.gif", 2, 2, 0xFF00FF00);
    Tga("box.tga", 1, 1, 0xFF123456);
    Gif("box.gif", 1, 1, 0xFF00FF00);
    Png("Disc.PNG", 1, 1, 0xFF0000FF);
    Gif("ring.gif", 1, 1, 0xFF00FF00);
    Png("ring.jpg", 1, 1, 0xFF0000FF); // a PNG under a JPEG name: no decoder accepts it there
    // The bare name 'ball' gets the JPEG's black ahead of its PNG and GIF, and 'box' gets the TGA
    // ahead of its GIF. 'ring' passes the undecodable ring.jpg and reaches ring.gif. A named
    // extension with no matching file, such as ball.bmp, fails instead of searching.
    struct Case {
        const char* name;
        uint32_t first;
    } cases[] = {
        {"ball", 0xFF000000},     {"ball.png", 0xFF0000FF}, {"ball.GIF", 0xFF00FF00}, {"ball.bmp", 1},
        {"box", 0xFF123456},      {"box.gif", 0xFF00FF00},  {"Disc.PNG", 0xFF0000FF}, {"ring", 0xFF00FF00},
        {"ring.jpg", 1},          {"none", 1},               {"none.png", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.name), c.first) << c.name;
}

TEST_F(ImageLibTest, AlphaFiles)
{
    // The alpha lookup builds names inside the image's own folder, so these files share a
    // subfolder.
    std::filesystem::create_directories(folder / "images");
    Tga("images/ball.tga", 2, 2, 0xFF102030);
    Tga("images/_ball.tga", 2, 2, 0xFFAAAA40);
    Tga("images/cup.tga", 2, 2, 0xFF102030);
    Tga("images/cu_.tga", 2, 2, 0xFF000080);
    Tga("images/both.tga", 2, 2, 0xFF102030);
    Tga("images/_both.tga", 2, 2, 0xFF000011);
    Tga("images/bot_.tga", 2, 2, 0xFF000022);
    Tga("images/big.tga", 2, 2, 0xFF102030);
    // _big is 3 by 2 against big's 2 by 2; this mismatch is what keeps big opaque.
    Tga("images/_big.tga", 3, 2, 0xFF000040);
    Tga("images/_mask.tga", 1, 1, 0xFF555577);
    Tga("images/plain.tga", 1, 1, 0xFF102030);
    struct Case {
        const char* name;
        bool lookForAlpha;
        uint32_t first;
    } cases[] = {
        {"images/ball", true, 0x40102030},  // alpha from the blue channel of _ball
        {"images/ball.tga", true, 0x40102030},
        {"images/ball", false, 0xFF102030}, // not asked for
        {"images/cup", true, 0x80102030},   // the last character replaced
        {"images/both", true, 0x11102030},  // "_" + name is tried first
        {"images/big", true, 0xFF102030},   // sizes differ: stays opaque
        {"images/mask", true, 0x77FFFFFF},  // alpha file alone: the alpha colour
        {"images/plain", true, 0xFF102030},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.name, c.lookForAlpha), c.first) << c.name;

    // With only _mask.tga present, the RGB comes from the alpha colour. After
    // SetAlphaColor(0x12345678) the pixel is 0x77345678, so the colour's top byte is not used.
    ImageLib::SetAlphaColor(0x12345678);
    EXPECT_EQ(Load("images/mask", true), 0x77345678u);
    // Puts back 0xFFFFFF, the colour the earlier mask case saw, so later tests start from it.
    ImageLib::SetAlphaColor(0xFFFFFF);
}

TEST_F(ImageLibTest, ImagesFromTheArchive)
{
    std::vector<uint8_t> gif = TestImages::Gif(2, 1, {0x010203, 0x040506}, {0, 1});
    std::vector<uint8_t> archive;
    // The entry is stored with backslashes, while the lookup below uses forward slashes,
    // upper-case letters and no extension.
    ASSERT_TRUE(PakArchiveFormat::Build({{"data\\images\\ball.gif", 0, gif}}, archive));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(folder.Write("main.pak", archive)));
    std::unique_ptr<MemoryImage> image = ImageLib::GetImage("data/images/BALL", true);
    ASSERT_NE(image, nullptr);
    // filePath keeps the name exactly as it was asked for, not the name stored in the archive.
    EXPECT_EQ(image->filePath, "data/images/BALL");
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(image->GetBits()[0], 0xFF010203u);
    EXPECT_EQ(image->GetBits()[1], 0xFF040506u);
    EXPECT_EQ(ImageLib::GetImage("data/images/none", true), nullptr);
}

TEST_F(ImageLibTest, WritesImages)
{
    MemoryImage image(3, 2);
    // Alpha 0x80 with RGB from 0 up to 5 * 0x102030 = 0x50A0F0, which fits in 24 bits; PNG must
    // give all six values back exactly.
    for (int i = 0; i < 6; ++i)
        image.GetBits()[i] = 0x80000000u | uint32_t(i * 0x102030);
    ASSERT_TRUE(ImageLib::WritePNG(folder / "out.png", image));
    std::unique_ptr<MemoryImage> back = ImageLib::GetImage(folder / "out.png", false);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(std::equal(back->GetBits(), back->GetBits() + 6, image.GetBits()));

    ASSERT_TRUE(ImageLib::WriteJPEG(folder / "out.jpg", image));
    back = ImageLib::GetImage(folder / "out.jpg", false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->GetBits()[0] >> 24, 0xFFu); // JPEG has no alpha
    // A folder that does not exist makes the write fail.
    EXPECT_FALSE(ImageLib::WriteJPEG(folder / "missing/out.jpg", image));
}

} // namespace
} // namespace Kiva
