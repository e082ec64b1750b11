/*
 * Tests the image-based font. An ImageFont is built from a shared FontData or from a descriptor
 * path, and Prepare works out activeLayers from the current point size and tags for measuring and
 * drawing. Tests cover layer choice, advances with kerning, spacing, the char map and scale,
 * drawing order and colours, the glyph rects and width reported by DrawStringEx, scaled layer
 * images, copies, drawing from two threads and the legacy widths file. The fixture writes a glyph
 * strip, and LoadFont adds one "Main" layer ahead of each test's extra commands.
 */
#include "engine/font/ImageFont.h"

#include <thread>

#include <gtest/gtest.h>

#include "FontTestFiles.h"
#include "engine/graphics/Graphics.h"
#include "tests/engine/graphics/GoldenImage.h"

namespace Kiva {
namespace {

// Three 4 x 6 glyphs 'a', 'b', 'c' (white ink two pixels wide) in one layer
// "Main" with advance 5 and ascent 6; extra commands follow.
class ImageFontTest : public ::testing::Test {
protected:
    // Three cells 4 pixels wide and 6 tall. Ink covers columns 1 and 2 of each cell and starts at
    // row cell % 3.
    void SetUp() override { files.WriteGlyphStrip("glyphs.png", 4, 3, 6); }

    std::shared_ptr<FontData> LoadFont(const std::string& extra)
    {
        const std::string layer = "CreateLayer Main; LayerSetImage Main 'glyphs.png'; LayerSetAscent Main 6;"
                                  "LayerSetImageMap Main ('a' 'b' 'c') ((0 0 4 6) (4 0 4 6) (8 0 4 6));"
                                  "LayerSetCharWidths Main ('a' 'b' 'c') (5 5 5);";
        files.WriteText("font.txt", layer + extra);
        auto data = std::make_shared<FontData>();
        // EXPECT is used rather than ASSERT because the helper returns a value; the data comes
        // back even when loading failed.
        EXPECT_TRUE(data->Load(nullptr, files.Path("font.txt"))) << data->error;
        return data;
    }

    // Pixels are stored row by row, width pixels to a row.
    static uint32_t Pixel(const MemoryImage& image, int32_t x, int32_t y) { return image.GetBits()[y * image.width + x]; }
    // Tinting may round a full channel down by one.
    static bool Near(uint32_t actual, uint32_t expected)
    {
        // Compares each of the four 8-bit channels within ±2.
        for (int shift = 0; shift < 32; shift += 8) {
            int a = int((actual >> shift) & 0xFF);
            int e = int((expected >> shift) & 0xFF);
            if (a < e - 2 || a > e + 2)
                return false;
        }
        return true;
    }

    Kiva::Test::FontTestFiles files;
};

TEST_F(ImageFontTest, FailedDescriptorMeasuresZeroAndDrawsNothing)
{
    files.WriteText("bad.txt", "CreateLayer Main; Nonsense;");
    // Loading stops at "Nonsense", so the font exists but its data is not initialized.
    ImageFont font(nullptr, files.Path("bad.txt"));
    EXPECT_EQ(font.StringWidth("abc"), 0);
    MemoryImage target(20, 10);
    target.GetBits();
    Graphics g(&target);
    int32_t width = -1;
    std::vector<Rect> rects{Rect{1, 1, 1, 1}};
    font.DrawStringEx(&g, 2, 8, "abc", Color(255, 255, 255), Rect{0, 0, 20, 10}, &rects, &width);
    EXPECT_EQ(width, 0);
    // The caller's list is cleared and width is set to 0 even though nothing is drawn.
    EXPECT_TRUE(rects.empty());
    // 200 is every pixel of the 20 x 10 target, and all must still be zero.
    for (int32_t i = 0; i < 200; ++i)
        ASSERT_EQ(target.GetBits()[i], 0u);
}

TEST_F(ImageFontTest, LayersChosenByPointSizeAndTags)
{
    auto data = LoadFont("CreateLayer Big; LayerPointRange Big 12 -1; CreateLayer Small; LayerPointRange Small 0 11;"
                         "CreateLayer Bold; LayerRequireTags Bold ('bold'); CreateLayer Plain;"
                         "LayerExcludeTags Plain ('Bold'); SetDefaultPointSize 10;");
    ImageFont font(data);
    auto active = [&font]() {
        font.Prepare();
        std::vector<FontLayer*> out;
        for (const ActiveFontLayer& a : font.activeLayers)
            out.push_back(a.baseLayer);
        return out;
    };
    FontLayer* main = data->GetLayer("main");
    // At size 10 with no tags, Main has no limits, Small covers 0..11 and Plain excludes only
    // bold, while Bold needs a tag that is missing.
    EXPECT_EQ(active(), (std::vector<FontLayer*>{main, data->GetLayer("small"), data->GetLayer("plain")}));
    // Tags match ignoring case, so adding "bold" again returns false.
    EXPECT_TRUE(font.AddTag("BoLd"));
    EXPECT_FALSE(font.AddTag("bold"));
    font.SetPointSize(12);
    // At size 12 with bold set, Big replaces Small and Bold replaces Plain.
    EXPECT_EQ(active(), (std::vector<FontLayer*>{main, data->GetLayer("big"), data->GetLayer("bold")}));
    EXPECT_TRUE(font.RemoveTag("BOLD"));
    EXPECT_FALSE(font.RemoveTag("bold"));
    EXPECT_EQ(active().back(), data->GetLayer("plain"));
}

TEST_F(ImageFontTest, WidthsWithKerningSpacingAndCharMap)
{
    auto data = LoadFont("LayerSetKerningPairs Main ('ab') (-2); LayerSetSpacing Main 1; SetCharMap ('x') ('a');");
    ImageFont font(data);
    EXPECT_EQ(font.CharWidth('a'), 5);
    EXPECT_EQ(font.CharWidthKern('b', 'a'), 5 + (-2 + 1));
    EXPECT_EQ(font.CharWidthKern('b', 'x'), 4); // x draws and kerns as a
    // Widths 5 + 5 + 5, plus spacing 1 between each pair (twice), minus kerning 2 between a and b:
    // 15.
    EXPECT_EQ(font.StringWidth("abc"), 5 + 4 + 6);
    EXPECT_EQ(font.GetAscent(), 6);
    EXPECT_EQ(font.GetHeight(), 6);
    font.SetScale(1.5);
    // At scale 1.5 the width 5 becomes 7 (7.5 truncated), and the kern plus spacing of −1 becomes
    // int(−1.5) = −1, giving 6.
    EXPECT_EQ(font.CharWidthKern('b', 'a'), 7 + int32_t(-1 * 1.5)); // each part truncated
    // An ascent of 6 × 1.5 = 9.
    EXPECT_EQ(font.GetAscent(), 9);
}

// Glyphs at the Windows-1251 slots of "Привет" (a UTF-8 descriptor), each
// with an advance of its own, so the pen positions tell which glyphs drew.
TEST_F(ImageFontTest, CyrillicTextDrawsTheGlyphsOfItsSlots)
{
    // Six cells 4 wide make a 24 x 6 image, one cell for each letter.
    files.WriteGlyphStrip("cyrillic.png", 4, 6, 6);
    files.WriteText("cyrillic.txt",
                    "CreateLayer Main; LayerSetImage Main 'cyrillic.png'; LayerSetAscent Main 6;"
                    "Define Letters ('П' 'р' 'и' 'в' 'е' 'т');"
                    "LayerSetImageMap Main Letters ((1 0 2 6) (5 0 2 5) (9 0 2 6) (13 0 2 5) (17 0 2 6) (21 0 2 5));"
                    "LayerSetCharWidths Main Letters (5 6 7 8 9 10);");
    ImageFont font(nullptr, files.Path("cyrillic.txt"));
    ASSERT_TRUE(font.fontData->initialized) << font.fontData->error;
    // 5 + 6 + 7 + 8 + 9 + 10 = 45, with no spacing or kerning set.
    EXPECT_EQ(font.StringWidth("Привет"), 45);
    EXPECT_EQ(font.CharWidth(U'в'), 8);
    EXPECT_EQ(font.CharWidthKern(U'т', U'е'), 10);
    EXPECT_EQ(font.StringWidth("\xCF\xF0\xE8\xE2\xE5\xF2"), 45) << "Windows-1251 bytes are the same letters";
    // П (5) + р (6) = 11; '中' and 'é' add nothing.
    EXPECT_EQ(font.StringWidth("П中р\u00E9"), 11) << "characters without a slot measure 0";
    EXPECT_EQ(font.CharWidth(U'中'), 0);

    MemoryImage target(50, 10);
    target.GetBits();
    Graphics g(&target);
    std::vector<Rect> rects;
    int32_t width = 0;
    font.DrawStringEx(&g, 2, 8, "Привет", Color(255, 255, 255), Rect{0, 0, 50, 10}, &rects, &width);
    EXPECT_EQ(width, 45);
    // The pen starts at x 2 and y = 8 − ascent 6 = 2. Each rect takes its size from the image map,
    // and the pen advances by 5, 6, 7, 8 and 9, giving x 2, 7, 13, 20, 28 and 37.
    EXPECT_EQ(rects, (std::vector<Rect>{{2, 2, 2, 6}, {7, 2, 2, 5}, {13, 2, 2, 6}, {20, 2, 2, 5}, {28, 2, 2, 6},
                                        {37, 2, 2, 5}}));
    std::vector<int32_t> inkedColumns;
    for (int32_t x = 0; x < 50; ++x)
        for (int32_t y = 0; y < 10; ++y)
            if ((Pixel(target, x, y) >> 24) > 128) {
                inkedColumns.push_back(x);
                break;
            }
    // Only pixels with alpha above 128 count, which gives two inked columns per glyph where the
    // rects above place them.
    EXPECT_EQ(inkedColumns, (std::vector<int32_t>{2, 3, 7, 8, 13, 14, 20, 21, 28, 29, 37, 38}));
}

TEST_F(ImageFontTest, WidestLayerDecidesTheAdvance)
{
    // The "Wide" layer's width of 9 for 'a' beats Main's 5. 'b' has no width in Wide and keeps 5.
    auto data = LoadFont("CreateLayer Wide; LayerSetCharWidths Wide ('a') (9);");
    ImageFont font(data);
    EXPECT_EQ(font.CharWidth('a'), 9);
    EXPECT_EQ(font.CharWidth('b'), 5);
}

TEST_F(ImageFontTest, PointSizeScalesAgainstLayerPointSize)
{
    auto data = LoadFont("LayerSetPointSize Main 10; SetDefaultPointSize 10;");
    ImageFont font(data);
    // The point size equals the layer's point size of 10, so the scale is 1 and the widths are 5 +
    // 5, using Main's own image.
    EXPECT_EQ(font.StringWidth("ab"), 10);
    EXPECT_FALSE(font.activeLayers[0].ownsImage);
    font.SetPointSize(20);
    // At size 20 everything doubles. The active layer gets its own scaled image, the 4-wide rect
    // for 'b' becomes 8, and the 6-row image becomes 12 rows.
    EXPECT_EQ(font.StringWidth("ab"), 20);
    ASSERT_TRUE(font.activeLayers[0].ownsImage);
    EXPECT_EQ(font.activeLayers[0].scaledCharRects['b'].width, 8);
    EXPECT_EQ(font.activeLayers[0].image->GetHeight(), 12);
}

TEST_F(ImageFontTest, LowerOrderLayerDrawsFirstEverywhere)
{
    // Top is created first but drawn last because Under has the lower order.
    auto data = LoadFont("LayerSetColorMult Main (1 0 0 1); CreateLayerFrom Under Main;"
                         "LayerSetColorMult Under (0 1 0 1); LayerSetBaseOrder Under -1;");
    ImageFont font(data);
    MemoryImage target(16, 8);
    target.GetBits();
    Graphics g(&target);
    font.DrawString(&g, 0, 6, "ab", Color(255, 255, 255), Rect{0, 0, 16, 8});
    // Column 1 lies in 'a' and column 6 in 'b' (pen at 5, plus 1). Both must show Main's red over
    // Under's green.
    EXPECT_TRUE(Near(Pixel(target, 1, 3), 0xFFFF0000u)) << std::hex << Pixel(target, 1, 3);
    EXPECT_TRUE(Near(Pixel(target, 6, 3), 0xFFFF0000u)) << std::hex << Pixel(target, 6, 3);
}

TEST_F(ImageFontTest, ColourAddForcesChannelAndGlyphRectsAreReported)
{
    auto data = LoadFont("LayerSetColorMult Main (1 0 0 1); LayerSetColorAdd Main (0 0 1 0);");
    ImageFont font(data);
    MemoryImage target(16, 8);
    target.GetBits();
    Graphics g(&target);
    std::vector<Rect> rects;
    int32_t width = 0;
    font.DrawStringEx(&g, 1, 7, "ac", Color(255, 255, 255), Rect{0, 0, 16, 8}, &rects, &width);
    // Mult keeps red and drops green, and the add forces blue to full, which gives 0xFFFF00FF
    // (alpha, red, green, blue) at an inked pixel.
    EXPECT_TRUE(Near(Pixel(target, 2, 4), 0xFFFF00FFu)) << std::hex << Pixel(target, 2, 4);
    EXPECT_EQ(width, 10);
    ASSERT_EQ(rects.size(), 2u);
    // 'c' is drawn with the pen at 1 + 5 = 6 and at y = 7 − 6 = 1, and the map rect is 4 wide; the
    // total width is 5 + 5.
    EXPECT_EQ(rects[1].x, 6);
    EXPECT_EQ(rects[1].y, 1);
    EXPECT_EQ(rects[1].width, 4);
}

TEST_F(ImageFontTest, GlyphPoolLimitStopsTheWidth)
{
    ImageFont font(LoadFont(""));
    MemoryImage target(8, 8);
    Graphics g(&target);
    int32_t width = 0;
    font.DrawStringEx(&g, 0, 6, std::string(5000, 'a'), Color(255, 255, 255), Rect{0, 0, 8, 8}, nullptr, &width);
    // Only 4096 of the 5000 characters add to the width, each with an advance of 5.
    EXPECT_EQ(width, 4096 * 5);
}

TEST_F(ImageFontTest, CopySharesDataAndKeepsSettings)
{
    auto data = LoadFont("LayerSetPointSize Main 10;");
    ImageFont font(data);
    font.SetPointSize(20);
    font.AddTag("x");
    font.Prepare();
    std::unique_ptr<Font> copy(font.Duplicate());
    auto& other = static_cast<ImageFont&>(*copy);
    // The copy shares the same FontData and keeps tag "x" and point size 20, so 'a' measures 10.
    // Its scaled image is a separate object.
    EXPECT_EQ(other.fontData, data);
    EXPECT_TRUE(other.HasTag("X"));
    EXPECT_EQ(other.StringWidth("a"), 10);
    EXPECT_NE(other.activeLayers[0].image, font.activeLayers[0].image);
}

TEST_F(ImageFontTest, GoldenTwoLayersWithColours)
{
    auto data = LoadFont("LayerSetColorMult Main 0xFFFFCC00; CreateLayerFrom Shadow Main;"
                         "LayerSetColorMult Shadow (0 0 0.5 0.75); LayerSetOffset Shadow (1 1);"
                         "LayerSetBaseOrder Shadow -1; LayerSetKerningPairs Main ('bc') (-1);");
    ImageFont font(data);
    MemoryImage target(24, 10);
    target.GetBits();
    Graphics g(&target);
    g.FillRect(0, 0, 24, 10);
    g.SetColor(Color(90, 90, 90));
    g.FillRect(0, 0, 24, 10);
    font.DrawString(&g, 2, 8, "abcab", Color(255, 255, 255), Rect{0, 0, 24, 10});
    // Compares the picture with a stored reference image of that name.
    EXPECT_TRUE(Kiva::Test::MatchesGolden(target, "../font/TwoLayers"));
}

TEST_F(ImageFontTest, GoldenScaledText)
{
    auto data = LoadFont("LayerSetColorMult Main (0 1 0.5 1);");
    ImageFont font(data);
    font.SetScale(2.5);
    MemoryImage target(40, 18);
    target.GetBits();
    Graphics g(&target);
    font.DrawString(&g, 1, 16, "cab", Color(255, 255, 255), Rect{0, 0, 40, 18});
    EXPECT_TRUE(Kiva::Test::MatchesGolden(target, "../font/Scaled"));
}

TEST_F(ImageFontTest, DrawingFromTwoThreadsGivesTheSamePicture)
{
    auto data = LoadFont("CreateLayerFrom Shadow Main; LayerSetOffset Shadow (1 1); LayerSetBaseOrder Shadow -1;"
                         "LayerSetColorMult Shadow (0 0 0 1);");
    // Each call builds its own ImageFont over the shared FontData and draws 200 times, so the two
    // threads overlap while using that data.
    auto draw = [&data](MemoryImage& target) {
        ImageFont font(data);
        Graphics g(&target);
        for (int i = 0; i < 200; ++i)
            font.DrawString(&g, 0, 6, "abcabc", Color(200, 100, 50), Rect{0, 0, 40, 8});
    };
    MemoryImage expected(40, 8);
    expected.GetBits();
    draw(expected);
    MemoryImage first(40, 8);
    MemoryImage second(40, 8);
    first.GetBits();
    second.GetBits();
    std::thread a([&] { draw(first); });
    std::thread b([&] { draw(second); });
    a.join();
    b.join();
    // 320 is every pixel of the 40 x 8 target.
    EXPECT_TRUE(std::equal(first.GetBits(), first.GetBits() + 320, expected.GetBits()));
    EXPECT_TRUE(std::equal(second.GetBits(), second.GetBits() + 320, expected.GetBits()));
}

} // namespace
} // namespace Kiva

namespace Kiva {
namespace {

TEST(ImageFontLegacyTest, WidthsFileLaysGlyphsLeftToRightAndBorrowsTheOtherCase)
{
    Kiva::Test::FontTestFiles files;
    auto strip = std::make_shared<MemoryImage>(20, 8);
    // Space 3 wide, ascent 7; 'A' 4 wide, 'b' 6 wide, 'C' 5 wide.
    files.WriteText("widths.txt", "3 7\nA 4\nb 6\nC 5\n");
    // The first line gives the space width (3) and the ascent (7). Each later line gives a
    // character and its width, and glyphs are laid from x 0 in file order, each as tall as the
    // strip.
    std::unique_ptr<ImageFont> legacy = ImageFont::FromWidthsFile(strip, files.Path("widths.txt"));
    ImageFont& font = *legacy;
    ASSERT_TRUE(font.fontData->initialized);
    FontLayer* layer = font.fontData->GetLayer("");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->ascent, 7);
    EXPECT_EQ(layer->defaultHeight, 8);
    EXPECT_EQ(layer->charData['A'].imageRect, (Rect{0, 0, 4, 8}));
    EXPECT_EQ(layer->charData['b'].imageRect, (Rect{4, 0, 6, 8}));
    EXPECT_EQ(layer->charData['C'].imageRect, (Rect{10, 0, 5, 8}));
    EXPECT_EQ(font.StringWidth("A b"), 4 + 3 + 6);
    // 'a' uses the glyph for 'A', 'B' the one for 'b', and 'c' the one for 'C'.
    EXPECT_EQ(font.StringWidth("aBc"), 4 + 6 + 5); // each letter uses the other case's glyph

    files.WriteText("broken.txt", "3 seven\n");
    // A non-numeric ascent still returns a font, but its data is not initialized and it measures
    // 0.
    std::unique_ptr<ImageFont> broken = ImageFont::FromWidthsFile(strip, files.Path("broken.txt"));
    EXPECT_FALSE(broken->fontData->initialized);
    EXPECT_EQ(broken->StringWidth("A"), 0);
    // A missing widths file also gives back an uninitialized font rather than a null pointer.
    EXPECT_FALSE(ImageFont::FromWidthsFile(strip, files.Path("none.txt"))->fontData->initialized);
}

} // namespace
} // namespace Kiva
