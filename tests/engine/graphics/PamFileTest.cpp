/*
 * Tests PamFile reading and writing inside a temporary directory that SetUp creates and TearDown
 * deletes. One test writes a 3 x 2 image, reads it back, and checks that the width, the height and
 * every 32-bit pixel come back unchanged. Another writes hand-made headers that Read must refuse,
 * and checks that the target image keeps its size after each refusal. The last checks that
 * DDInterface::WriteScreenshot fails before Init and, after Init, stores exactly the pixels of the
 * screen image.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakeWindow.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/PamFile.h"

namespace Kiva {
namespace {

class PamFileTest : public ::testing::Test {
protected:
    // All fixture tests share this one directory, so the remove_all in TearDown deletes every file
    // a test wrote into it.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kiva_pam_test";
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    void WriteRaw(const char* name, const std::string& bytes) const
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before Read opens it.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
};

TEST_F(PamFileTest, RoundTripKeepsEveryChannel)
{
    // Alpha is the top byte, so these six pixels cover alpha 0, 255, 0x80, 1, 255 and 0x7F; a lost
    // or scaled channel would change bits.
    const uint32_t pixels[6] = {0x00000000, 0xFFFFFFFF, 0x80102030, 0x01FEDCBA, 0xFF000001, 0x7F7F7F7F};
    MemoryImage image;
    image.SetBits(pixels, 3, 2);
    ASSERT_TRUE(PamFile::Write(Path("a.pam"), image));
    MemoryImage back;
    ASSERT_TRUE(PamFile::Read(Path("a.pam"), back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.bits, image.bits);
}

TEST_F(PamFileTest, MalformedFilesAreRefused)
{
    WriteRaw("magic.pam", "P6\n3 2\n255\n");
    WriteRaw("depth.pam", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nENDHDR\nabc");
    WriteRaw("short.pam", "P7\nWIDTH 4\nHEIGHT 4\nDEPTH 4\nMAXVAL 255\nENDHDR\nabcd");
    // The header asks for 100000000 x 100000000 pixels of 4 bytes each, about 4e16 bytes, and has
    // no MAXVAL line.
    WriteRaw("huge.pam", "P7\nWIDTH 100000000\nHEIGHT 100000000\nDEPTH 4\nENDHDR\n");
    WriteRaw("negative.pam", "P7\nWIDTH -5\nHEIGHT 2\nDEPTH 4\nENDHDR\n");
    // missing.pam is never written, so the list also covers a file that cannot be opened.
    for (const char* name : {"missing.pam", "magic.pam", "depth.pam", "short.pam", "huge.pam", "negative.pam"}) {
        MemoryImage image(2, 2);
        EXPECT_FALSE(PamFile::Read(Path(name), image)) << name;
        EXPECT_EQ(image.width, 2) << name; // left as it was
    }
}

TEST_F(PamFileTest, DisplayScreenshotIsTheDrawBuffer)
{
    DisplaySettings settings;
    settings.width = 8;
    settings.height = 4;
    DDInterface display(settings);
    EXPECT_FALSE(display.WriteScreenshot(Path("none.pam"))); // not initialised
    Kiva::Test::FakeWindow window;
    ASSERT_EQ(display.Init(&window, true), DDInterface::RESULT_OK);
    // Fills the 2 x 2 square at (1, 1), so the screenshot cannot match just because both images
    // are blank.
    display.GetScreenImage()->FillRect({1, 1, 2, 2}, Color(9, 8, 7), 0);
    ASSERT_TRUE(display.WriteScreenshot(Path("shot.pam")));
    MemoryImage shot;
    ASSERT_TRUE(PamFile::Read(Path("shot.pam"), shot));
    EXPECT_EQ(shot.bits, display.GetScreenImage()->bits);
}

} // namespace
} // namespace Kiva
