/*
 * Bakes an installed font face into an image font (a descriptor .txt beside its images), loads the
 * result through ImageFont and FontData, and compares widths, ascent, height and drawn pixels with
 * the same face rendered directly by FontFace. Other tests check which Windows-1251 byte slots the
 * baker fills and how it quotes characters, that the descriptor is valid UTF-8, that several sizes
 * plus shadow and outline become named layers, and the font command's exit codes. Fixture tests
 * are skipped when no face file is found. Each one bakes into a fresh folder that TearDown
 * removes.
 */
#include "tools/font/FontBaker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/font/ImageFont.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextCodec.h"
#include "engine/platform/FontFace.h"
#include "engine/platform/FontMatcher.h"
#include "tools/font/FontCommand.h"

namespace Kiva {
namespace {

// Any installed sans face will do; the setup installs one.
const std::string Face = FontMatcher::FindFile("DejaVu Sans", false, false);

class FontBakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // A random number in the folder name keeps concurrent runs from sharing files.
        folder = std::filesystem::temp_directory_path() / ("kiva_bake_" + std::to_string(rd()));
        std::filesystem::create_directories(folder);
        if (Face.empty() || !std::filesystem::exists(Face))
            GTEST_SKIP() << "no test face installed";
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing during TearDown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Base has no extension; the baker writes the descriptor at Base() + ".txt", which the tests
    // load.
    std::string Base() const { return (folder / "sans").string(); }

    std::filesystem::path folder;
};

TEST_F(FontBakerTest, BakedFontMeasuresLikeTheFace)
{
    std::ostringstream err;
    ASSERT_TRUE(FontBaker::Bake({Face, {16}, Base(), 0, false}, err)) << err.str();
    ImageFont font(nullptr, Base() + ".txt");
    ASSERT_TRUE(font.fontData->initialized) << font.fontData->error;
    FontFace face(Face);
    ASSERT_TRUE(face.SetPixelHeight(16));
    // Letter pairs that fonts usually kern are mixed with punctuation, a backslash, quotes,
    // Cyrillic and symbols from the upper half of Windows-1251.
    const std::u32string letters = U"AVATAR To, 'Wy' \\ \"q\" Привет, Ёжик \u00A9 \u2013 \u2116";
    std::string text;
    int32_t expected = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
        text += TextCodec::EncodeUtf8(letters[i]);
        GlyphBitmap glyph;
        ASSERT_TRUE(face.RenderGlyph(letters[i], glyph));
        // The expected width is the sum of advances plus the kerning of each adjacent pair,
        // clamped to -128..127 as the baked font is expected to hold it.
        expected += glyph.advance;
        if (i > 0)
            expected += std::clamp(face.Kerning(letters[i - 1], letters[i]), -128, 127);
    }
    EXPECT_EQ(font.StringWidth(text), expected);
    EXPECT_EQ(font.GetAscent(), face.Ascent());
    // Height must equal ascent plus descent of the face at the same pixel height.
    EXPECT_EQ(font.GetHeight(), face.Ascent() + face.Descent());
}

TEST_F(FontBakerTest, BakedFontDrawsTheFacesGlyphs)
{
    std::ostringstream err;
    ASSERT_TRUE(FontBaker::Bake({Face, {20}, Base(), 0, false}, err)) << err.str();
    ImageFont font(nullptr, Base() + ".txt");
    ASSERT_TRUE(font.fontData->initialized) << font.fontData->error;
    FontFace face(Face);
    ASSERT_TRUE(face.SetPixelHeight(20));
    for (const std::u32string& letters : {std::u32string(U"Hi!"), std::u32string(U"Жук")}) {
        std::string text;
        for (char32_t c : letters)
            text += TextCodec::EncodeUtf8(c);
        // GetBits is called before drawing, and the same pixel buffer is read back afterwards.
        MemoryImage target(60, 30);
        target.GetBits();
        Graphics g(&target);
        g.SetColor(Color(0, 0, 0));
        g.FillRect(0, 0, 60, 30);
        // White text on black at pen x 3 and baseline y 22, so the low byte of each pixel should
        // equal the glyph's coverage.
        font.DrawString(&g, 3, 22, text, Color(255, 255, 255), Rect{0, 0, 60, 30});

        // The same glyphs straight from the face, placed at the pen positions.
        std::vector<int32_t> expected(60 * 30, 0);
        int32_t pen = 3;
        for (char32_t c : letters) {
            GlyphBitmap glyph;
            ASSERT_TRUE(face.RenderGlyph(c, glyph));
            for (int32_t y = 0; y < glyph.height; ++y)
                for (int32_t x = 0; x < glyph.width; ++x)
                    expected[size_t((22 - glyph.top + y) * 60 + pen + glyph.left + x)] =
                        glyph.coverage[size_t(y * glyph.width + x)];
            pen += glyph.advance;
        }
        int32_t inked = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            int32_t grey = int32_t(target.GetBits()[i] & 0xFF);
            // Up to 2 levels of difference are allowed per pixel.
            ASSERT_NEAR(grey, expected[i], 2) << text << ": pixel " << i % 60 << ", " << i / 60;
            inked += expected[i] > 128 ? 1 : 0;
        }
        // Requiring over 40 strongly inked pixels keeps a blank image from passing because both
        // sides are zero.
        EXPECT_GT(inked, 40) << text;
    }
}

TEST(FontBakerSlotsTest, Windows1251SlotsWithACharacter)
{
    // BakedChars lists the Windows-1251 byte slots the baker fills.
    const std::vector<uint8_t> slots = FontBaker::BakedChars();
    auto baked = [&slots](int slot) { return std::find(slots.begin(), slots.end(), uint8_t(slot)) != slots.end(); };
    // Slots 0x20..0x7E are the 95 printable ASCII characters, and 127 of the 128 upper slots are
    // baked; 0x98, which has no character in Windows-1251, is the one left out along with control
    // codes and 0x7F.
    for (int slot : {0x20, 0x41, 0x7E, 0x80, 0x96, 0xA0, 0xA8, 0xA9, 0xB9, 0xC0, 0xE9, 0xFF})
        EXPECT_TRUE(baked(slot)) << std::hex << slot;
    for (int slot : {0x00, 0x1F, 0x7F, 0x98})
        EXPECT_FALSE(baked(slot)) << std::hex << slot;
    EXPECT_EQ(slots.size(), size_t(95 + 127));
    // QuoteChar writes the slot's character as UTF-8 in single quotes; a single quote is wrapped
    // in double quotes instead, and a backslash is doubled.
    EXPECT_EQ(FontBaker::QuoteChar(0xE9), "'й'");
    EXPECT_EQ(FontBaker::QuoteChar(0xB9), "'№'");
    EXPECT_EQ(FontBaker::QuoteChar('\''), "\"'\"");
    EXPECT_EQ(FontBaker::QuoteChar('\\'), "'\\\\'");
}

TEST_F(FontBakerTest, DescriptorIsUtf8WithCyrillicLetters)
{
    std::ostringstream err;
    ASSERT_TRUE(FontBaker::Bake({Face, {14}, Base(), 1, true}, err)) << err.str();
    std::ifstream in(Base() + ".txt", std::ios::binary);
    const std::string descriptor((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Walks the whole descriptor with TextCodec::Decode, and every sequence must be well formed.
    for (size_t at = 0; at < descriptor.size();) {
        const TextCodec::Decoded d = TextCodec::Decode(descriptor, at);
        ASSERT_TRUE(d.wellFormed) << "byte " << at;
        at += d.length;
    }
    EXPECT_NE(descriptor.find("'Ж'"), std::string::npos);
    auto data = std::make_shared<FontData>();
    ASSERT_TRUE(data->Load(nullptr, Base() + ".txt")) << data->error;
    for (const char* name : {"Main14", "Shadow14", "Outline14"})
        EXPECT_GT(data->GetLayer(name)->charData[0xC6].width, 0) << name << ": the slot of Ж";
    // The character-less slot 0x98 has no width in the main layer.
    EXPECT_EQ(data->GetLayer("Main14")->charData[0x98].width, 0);
}

TEST_F(FontBakerTest, SizesShadowAndOutlineBecomeLayers)
{
    std::ostringstream err;
    ASSERT_TRUE(FontBaker::Bake({Face, {24, 12}, Base(), 2, true}, err)) << err.str();
    auto data = std::make_shared<FontData>();
    ASSERT_TRUE(data->Load(nullptr, Base() + ".txt")) << data->error;
    // The default size is 12 even though 24 was listed first.
    EXPECT_EQ(data->defaultPointSize, 12);
    for (const char* name : {"Main12", "Shadow12", "Outline12", "Main24", "Shadow24", "Outline24"})
        EXPECT_NE(data->GetLayer(name), nullptr) << name;
    // The outline layer is drawn before the main layer and its 'A' image is 4 pixels wider than
    // the main one.
    EXPECT_EQ(data->GetLayer("Outline24")->baseOrder, -2);
    EXPECT_EQ(data->GetLayer("Outline24")->charData['A'].imageRect.width,
              data->GetLayer("Main24")->charData['A'].imageRect.width + 4);
    // Prepare picks the active layers for the current point size; at the default size that is the
    // three size-12 layers, main first.
    ImageFont font(data);
    font.Prepare();
    EXPECT_EQ(font.activeLayers.size(), 3u);
    EXPECT_EQ(font.activeLayers[0].baseLayer, data->GetLayer("Main12"));
    font.SetPointSize(30); // above the largest size: the largest layers, scaled
    font.Prepare();
    ASSERT_EQ(font.activeLayers.size(), 3u);
    EXPECT_EQ(font.activeLayers[0].baseLayer, data->GetLayer("Main24"));
    // Scaling to a size above the largest baked one makes the layer own its scaled image.
    EXPECT_TRUE(font.activeLayers[0].ownsImage);
}

TEST(FontCommandTest, BadUsageAndMissingFace)
{
    FontCommand command;
    std::ostringstream out;
    std::ostringstream err;
    // No arguments, a missing --size, and size 0 are usage errors returning 2; a face that cannot
    // be opened returns 1.
    EXPECT_EQ(command.Run({}, out, err), 2);
    EXPECT_EQ(command.Run({"bake", Face, "-o", "x"}, out, err), 2);
    EXPECT_EQ(command.Run({"bake", Face, "--size", "0", "-o", "x"}, out, err), 2);
    EXPECT_EQ(command.Run({"bake", "no-such-face.ttf", "--size", "12", "-o", "x"}, out, err), 1);
    EXPECT_NE(err.str().find("cannot open font face"), std::string::npos);
}

} // namespace
} // namespace Kiva
