/*
 * Tests the font descriptor parser. Each DescriptorCase holds descriptor text, whether loading
 * must succeed, the one error message expected to be reported, and an optional check of the
 * resulting FontData. The parameterised test loads the text with LoadText and collects what the
 * reporting callback receives. It then checks that this matches both the result and the stored
 * error. Other tests cover the error header that names the file, line and command, the refusal of
 * a second load, and loading from disk with glyph images written by FontTestFiles.
 */
#include "engine/font/FontData.h"

#include <functional>

#include <gtest/gtest.h>

#include "FontTestFiles.h"

namespace Kiva {
namespace {

// check runs even when loading fails, so failing cases can show which commands took effect before
// the error.
struct DescriptorCase {
    const char* name;
    std::string text;
    bool loads;
    std::string errorMessage; // empty: no error reported
    std::function<void(FontData&)> check;
};

// GoogleTest calls PrintTo to show a parameter, and printing only the name keeps failure output
// short.
void PrintTo(const DescriptorCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Repeat(const std::string& part, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += part;
    return out;
}

// Each A i is a list of two copies of A i-1, so A i expands to 2^(i+1) values. At count 40 the
// last define would hold 2^40 ones, which must be refused with "List Too Large".
std::string DoublingDefines(int count)
{
    std::string text = "Define A0 (1 1);";
    for (int i = 1; i < count; ++i)
        text += "Define A" + std::to_string(i) + " (A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + ");";
    return text;
}

// Command and define names match ignoring case. In HorzSpanRects, (10 5 0 8) with widths (3 4 5)
// gives rects placed side by side from x 10: each takes its own width, and the next starts at 10 +
// 3 = 13, then 13 + 4 = 17.
const DescriptorCase Cases[] = {
    {"CommandAndNameIgnoreCase", "define Big 24; Define BIG 25;", true, "",
     [](FontData& f) {
         // The second Define replaces the first because "Big" and "BIG" are the same name, so only
         // one entry is left.
         EXPECT_EQ(f.GetDefine("big"), "25");
         EXPECT_EQ(f.defines.size(), 1u);
     }},
    {"CommasAndSpacesSeparate", "Define L ('a','b' 'c,d' \"e\"\"f\");", true, "",
     [](FontData& f) { EXPECT_EQ(f.GetDefine("L"), "(a, b, c,d, e\"f)"); }},
    {"NestedListsAndNames", "Define N (1 -2); Define M (N, +3);", true, "",
     [](FontData& f) { EXPECT_EQ(f.GetDefine("m"), "((1, -2), +3)"); }},
    {"SingleValueNamingDefinitionCopiesIt", "Define A (1 2); Define B a;", true, "",
     [](FontData& f) { EXPECT_EQ(f.GetDefine("B"), "(1, 2)"); }},
    {"BackslashMakesSeparatorOrdinary", "Define A a\\,b;", true, "",
     [](FontData& f) { EXPECT_EQ(f.GetDefine("A"), "a,b"); }},
    {"LastCommandNeedsNoSemicolon", "CreateLayer Main", true, "",
     [](FontData& f) { EXPECT_NE(f.GetLayer("MAIN"), nullptr); }},
    {"UndefinedNameInList", "Define X (foo);", false, "Unable to Dereference \"foo\"", nullptr},
    {"UnknownCommand", "Frobnicate 1;", false, "Unknown Command", nullptr},
    {"ParameterCount", "SetDefaultPointSize 1 2;", false, "Invalid Number of Parameters", nullptr},
    {"IntegerWithJunk", "SetDefaultPointSize 12x;", false, "Invalid Paramater Type", nullptr},
    {"HugeInteger", "SetDefaultPointSize 99999999999999999999;", false, "Invalid Paramater Type", nullptr},
    {"HexInteger", "SetDefaultPointSize 0x10;", true, "", [](FontData& f) { EXPECT_EQ(f.defaultPointSize, 16); }},
    {"UnterminatedSingle", "Define A 'abc;", false, "Unterminated Single Quotes", nullptr},
    {"UnterminatedDouble", "Define A \"abc;", false, "Unterminated Double Quotes", nullptr},
    {"UnterminatedList", "Define A (1 2;", false, "Unterminated List", nullptr},
    {"UnexpectedListEnd", "Define A 1 2);", false, "Unexpected List End", nullptr},
    {"UnexpectedListStart", "Define A b(1);", false, "Unexpected List Start", nullptr},
    {"MissingCommand", "(a) b;", false, "Missing Command", nullptr},
    {"DefineNameLikeNumber", "Define 5x 1;", false, "Invalid Paramater Type", nullptr},
    {"DuplicateLayerIsReportedAndLoadingGoesOn", "CreateLayer Main; CreateLayer main; SetDefaultPointSize 7;", true,
     "Layer Already Exists",
     [](FontData& f) {
         // The duplicate CreateLayer is reported, but LoadText still returns true and the
         // SetDefaultPointSize 7 after it still applies.
         EXPECT_EQ(f.layers.size(), 1u);
         EXPECT_EQ(f.defaultPointSize, 7);
     }},
    {"UndefinedLayer", "LayerSetAscent Nope 3;", false, "Undefined Layer", nullptr},
    {"KerningIsASignedByte", "CreateLayer M; LayerSetKerningPairs M ('ab' 'ba') (200 -3);", true, "",
     [](FontData& f) {
         // 200 does not fit a signed byte and becomes 200 − 256 = −56. The pair 'ab' is stored
         // under 'a' at index 'b'.
         EXPECT_EQ(f.GetLayer("m")->charData['a'].kerningOffsets['b'], -56);
         EXPECT_EQ(f.GetLayer("m")->charData['b'].kerningOffsets['a'], -3);
     }},
    {"KerningPairOfWrongLength", "CreateLayer M; LayerSetKerningPairs M ('abc') (1);", false,
     "Invalid Paramater Type", nullptr},
    {"CharMap", "SetCharMap ('a' 'b') ('A' 'B');", true, "",
     [](FontData& f) {
         // Characters that are not listed map to themselves.
         EXPECT_EQ(f.charMap['a'], 'A');
         EXPECT_EQ(f.charMap['b'], 'B');
         EXPECT_EQ(f.charMap['c'], 'c');
     }},
    {"CharMapSizeMismatch", "SetCharMap ('a' 'b') ('A');", false, "List Size Mismatch", nullptr},
    {"LongCharsFailAfterTheOthersApply", "CreateLayer M; LayerSetCharWidths M ('a' 'bc' 'd') (1 2 3);", false,
     "Invalid Paramater Type",
     [](FontData& f) {
         // 'bc' is two characters and is rejected, yet 'a' and 'd' on either side still get widths
         // 1 and 3 while the load as a whole fails.
         EXPECT_EQ(f.GetLayer("M")->charData['a'].width, 1);
         EXPECT_EQ(f.GetLayer("M")->charData['d'].width, 3);
     }},
    // Characters are written in UTF-8 and fill their Windows-1251 slots; a
    // descriptor written in Windows-1251 bytes fills the same slots.
    {"Utf8CharsFillWindows1251Slots",
     "CreateLayer M; LayerSetCharWidths M ('й' 'Ё' '№' '–' 'a') (1 2 3 4 5);", true, "",
     [](FontData& f) {
         const FontLayer& l = *f.GetLayer("M");
         // In Windows-1251, 'й' is 0xE9, 'Ё' is 0xA8, '№' is 0xB9 and the en dash is 0x96.
         EXPECT_EQ(l.charData[0xE9].width, 1);
         EXPECT_EQ(l.charData[0xA8].width, 2);
         EXPECT_EQ(l.charData[0xB9].width, 3);
         EXPECT_EQ(l.charData[0x96].width, 4);
         EXPECT_EQ(l.charData['a'].width, 5);
         // 0xD0 leads the UTF-8 form of 'й' and 'Ё', and 0xE2 and 0x84 belong to '№'. These slots
         // staying zero shows the text is not stored byte by byte.
         for (int byte : {0xD0, 0xE2, 0x84}) // bytes of the UTF-8 sequences
             EXPECT_EQ(l.charData[size_t(byte)].width, 0) << byte;
     }},
    {"Windows1251BytesStillLoad", "CreateLayer M; LayerSetCharWidths M ('\xE9' '\xA8' '\x98') (1 2 3);"
     "LayerSetKerningPairs M ('\xCF\xF0' '\xD0\xB8') (-1 -2); SetCharMap ('\xE9') ('\xC9');",
     true, "",
     [](FontData& f) {
         const FontLayer& l = *f.GetLayer("M");
         EXPECT_EQ(l.charData[0xE9].width, 1);
         EXPECT_EQ(l.charData[0xA8].width, 2);
         EXPECT_EQ(l.charData[0x98].width, 3) << "the undefined byte keeps its slot";
         EXPECT_EQ(l.charData[0xCF].kerningOffsets[0xF0], -1);
         EXPECT_EQ(l.charData[0xD0].kerningOffsets[0xB8], -2) << "two bytes that happen to be one UTF-8 letter";
         EXPECT_EQ(f.charMap[0xE9], 0xC9);
     }},
    {"Utf8KerningPairsAndCharMap",
     "CreateLayer M; LayerSetKerningPairs M ('Пр' 'Аa') (-3 2); SetCharMap ('ё') ('е');",
     true, "",
     [](FontData& f) {
         const FontLayer& l = *f.GetLayer("M");
         // In Windows-1251, 'П' is 0xCF, 'р' is 0xF0, 'А' is 0xC0, 'ё' is 0xB8 and 'е' is 0xE5.
         EXPECT_EQ(l.charData[0xCF].kerningOffsets[0xF0], -3);
         EXPECT_EQ(l.charData[0xC0].kerningOffsets['a'], 2);
         EXPECT_EQ(f.charMap[0xB8], 0xE5);
     }},
    {"CharOutsideTheCodePageFailsAfterTheOthersApply",
     "CreateLayer M; LayerSetCharWidths M ('й' '中' 'd') (1 2 3);", false, "Invalid Paramater Type",
     [](FontData& f) {
         // '中' has no Windows-1251 code and fails like a string that is too long, while 'й' and
         // 'd' around it still apply.
         EXPECT_EQ(f.GetLayer("M")->charData[0xE9].width, 1);
         EXPECT_EQ(f.GetLayer("M")->charData['d'].width, 3);
     }},
    {"Utf8KerningPairOfThreeLetters", "CreateLayer M; LayerSetKerningPairs M ('При') (1);", false,
     "Invalid Paramater Type", nullptr},
    {"Colours", "CreateLayer M; LayerSetColorMult M (1 0 0.5 1); LayerSetColorAdd M 0x00FF0000;", true, "",
     [](FontData& f) {
         // The list is red, green, blue, alpha, each scaled from 0..1 to 0..255 and truncated, so
         // 0.5 gives 127 rather than 128.
         EXPECT_EQ(f.GetLayer("M")->colorMult, Color(255, 0, 127, 255));
         // The integer 0x00FF0000 is expected to give red 255 with alpha 255, even though its top
         // byte is zero.
         EXPECT_EQ(f.GetLayer("M")->colorAdd, Color(255, 0, 0, 255));
     }},
    {"ColourListOfThree", "CreateLayer M; LayerSetColorMult M (1 0 1);", false, "Invalid Paramater Type", nullptr},
    {"DrawModeOutOfRange", "CreateLayer M; LayerSetDrawMode M 2;", false, "Invalid Paramater Type", nullptr},
    {"LayerFields",
     "CreateLayer M; LayerSetOffset M (3 -4); LayerPointRange M 8 12; LayerSetPointSize M 10;"
     "LayerSetAscent M 9; LayerSetAscentPadding M 1; LayerSetHeight M 14; LayerSetLineSpacingOffset M 2;"
     "LayerSetSpacing M -1; LayerSetBaseOrder M 5; LayerSetCharOrders M ('x') (-3);"
     "LayerSetCharOffsets M ('x') ((1 2)); LayerSetDrawMode M 1;",
     true, "",
     [](FontData& f) {
         const FontLayer& l = *f.GetLayer("M");
         EXPECT_EQ(l.offset.x, 3);
         EXPECT_EQ(l.offset.y, -4);
         // LayerPointRange takes the minimum, then the maximum.
         EXPECT_EQ(l.minPointSize, 8);
         EXPECT_EQ(l.maxPointSize, 12);
         EXPECT_EQ(l.pointSize, 10);
         EXPECT_EQ(l.ascent, 9);
         EXPECT_EQ(l.ascentPadding, 1);
         EXPECT_EQ(l.height, 14);
         EXPECT_EQ(l.lineSpacingOffset, 2);
         EXPECT_EQ(l.spacing, -1);
         EXPECT_EQ(l.baseOrder, 5);
         EXPECT_EQ(l.charData['x'].order, -3);
         EXPECT_EQ(l.charData['x'].offset.y, 2);
         EXPECT_EQ(l.drawMode, 1);
     }},
    {"LayerCopyAndTags",
     "CreateLayer M; LayerSetAscent M 4; LayerRequireTags M ('bold' 'Big'); CreateLayerFrom S M;"
     "LayerExcludeTags S ('x');",
     true, "",
     [](FontData& f) {
         // Tags are stored in upper case, in the order given.
         EXPECT_EQ(f.GetLayer("M")->requiredTags, (std::vector<std::string>{"BOLD", "BIG"}));
         EXPECT_TRUE(f.GetLayer("M")->excludedTags.empty());
         // CreateLayerFrom copies M as it was then, so S has ascent 4. LayerExcludeTags changes
         // only S.
         EXPECT_EQ(f.GetLayer("S")->ascent, 4);
         EXPECT_EQ(f.GetLayer("S")->excludedTags, std::vector<std::string>{"X"});
         EXPECT_EQ(f.layers.size(), 2u);
     }},
    {"HorzSpanRects", "CreateHorzSpanRectList R (10 5 0 8) (3 4 5);", true, "",
     [](FontData& f) { EXPECT_EQ(f.GetDefine("r"), "((10, 5, 3, 8), (13, 5, 4, 8), (17, 5, 5, 8))"); }},
    {"ImageMapWithoutImage", "CreateLayer M; LayerSetImageMap M ('a') ((0 0 1 1));", false, "Layer image not set",
     nullptr},
    {"DoublingDefinitionsStop", DoublingDefines(40), false, "List Too Large", nullptr},
    {"DeepNestingStops", "Define A " + Repeat("(", 5000) + Repeat(")", 5000) + ";", false,
     "List Nested Too Deeply", nullptr},
};

class DescriptorTable : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(DescriptorTable, GivesDataOrError)
{
    const DescriptorCase& c = GetParam();
    FontData font;
    std::vector<std::string> shown;
    // The lambda keeps every message the loader reports, so a case can require exactly one.
    bool loaded = font.LoadText([&shown](const std::string& t) { shown.push_back(t); }, "fonts/test.txt", c.text);
    EXPECT_EQ(loaded, c.loads);
    // initialized must follow the return value in both directions.
    EXPECT_EQ(font.initialized, c.loads);
    if (c.errorMessage.empty()) {
        EXPECT_TRUE(shown.empty()) << shown.front();
    } else {
        ASSERT_EQ(shown.size(), 1u);
        // The reported text holds the header, then CRLF, the message and " on Line ", as the full
        // string in the next test shows.
        EXPECT_NE(shown[0].find("\r\n" + c.errorMessage + " on Line "), std::string::npos) << shown[0];
        EXPECT_EQ(font.error, shown[0]);
    }
    if (c.check)
        c.check(font);
}

// Test names come from each case's name, so the names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Font, DescriptorTable, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<DescriptorCase>& info) { return info.param.name; });

TEST(FontDataTest, ErrorNamesFileLineAndCommand)
{
    FontData font;
    std::string text = "# a comment; not a command\n  CreateLayer M;\r\n\nLayerSetAscent\n    X 3;\nCreateLayer N;";
    // No reporting callback is given here, yet error must still be filled.
    EXPECT_FALSE(font.LoadText(nullptr, "fonts/f.txt", text));
    EXPECT_EQ(font.error, "Font Descriptor Error in fonts/f.txt\r\nUndefined Layer on Line 4:\r\n\r\nLayerSetAscent\nX 3");
    EXPECT_EQ(font.GetLayer("N"), nullptr); // loading stopped at the failing command
}

TEST(FontDataTest, LoadsOnlyOnce)
{
    FontData font;
    EXPECT_TRUE(font.LoadText(nullptr, "a.txt", "SetDefaultPointSize 3;"));
    // A second LoadText on an object that has already loaded fails and leaves the values from the
    // first load.
    EXPECT_FALSE(font.LoadText(nullptr, "a.txt", "SetDefaultPointSize 4;"));
    EXPECT_EQ(font.defaultPointSize, 3);
}

class FontDataFiles : public ::testing::Test {
protected:
    // Writes a 12 x 6 strip: three cells 4 pixels wide.
    void SetUp() override { files.WriteGlyphStrip("glyphs.png", 4, 3, 6); }
    Kiva::Test::FontTestFiles files;
    FontData font;
};

TEST_F(FontDataFiles, ReadsDescriptorAndImageBesideIt)
{
    files.WriteText("font.txt", "CreateLayer Main;\nLayerSetImage Main 'glyphs.png';\n"
                                "LayerSetCharOffsets Main ('b') ((0 -1));\n"
                                "LayerSetImageMap Main ('a' 'b' 'c') ((0 0 4 6) (4 0 4 5) (8 0 4 6));\n");
    // The image name in the descriptor is relative and must be found in the descriptor's folder.
    ASSERT_TRUE(font.Load(nullptr, files.Path("font.txt"))) << font.error;
    const FontLayer& layer = *font.GetLayer("main");
    ASSERT_NE(layer.image, nullptr);
    EXPECT_EQ(layer.image->GetWidth(), 12);
    EXPECT_EQ(layer.charData['b'].imageRect.x, 4);
    // 6 is the height of the image and of the rects for 'a' and 'c'; the rect for 'b' is only 5
    // tall.
    EXPECT_EQ(layer.defaultHeight, 6);
}

TEST_F(FontDataFiles, LayersShareOneImage)
{
    files.WriteText("font.txt", "CreateLayer A; CreateLayer B; LayerSetImage A glyphs.png; LayerSetImage B glyphs.png;");
    ASSERT_TRUE(font.Load(nullptr, files.Path("font.txt"))) << font.error;
    // Both layers name the same file and must end up pointing at one image object.
    EXPECT_EQ(font.GetLayer("A")->image, font.GetLayer("B")->image);
}

TEST_F(FontDataFiles, RectanglePastTheEdgeStopsAfterEarlierOnes)
{
    // The rect (9 0 4 6) reaches x 13, past the 12-pixel width, so loading fails. 'a', set before
    // it, keeps width 4, and 'c', after it, is never set.
    files.WriteText("font.txt", "CreateLayer M; LayerSetImage M 'glyphs.png';"
                                "LayerSetImageMap M ('a' 'b' 'c') ((0 0 4 6) (9 0 4 6) (0 0 1 1));");
    EXPECT_FALSE(font.Load(nullptr, files.Path("font.txt")));
    EXPECT_NE(font.error.find("Image rectangle out of bounds"), std::string::npos);
    EXPECT_EQ(font.GetLayer("M")->charData['a'].imageRect.width, 4);
    EXPECT_EQ(font.GetLayer("M")->charData['c'].imageRect.width, 0);
}

TEST_F(FontDataFiles, MissingImageAndMissingFile)
{
    files.WriteText("font.txt", "CreateLayer M; LayerSetImage M 'nothing.png';");
    EXPECT_FALSE(font.Load(nullptr, files.Path("font.txt")));
    EXPECT_NE(font.error.find("Failed to Load Image on Line 1"), std::string::npos);
    FontData other;
    EXPECT_FALSE(other.Load(nullptr, files.Path("absent.txt")));
    EXPECT_FALSE(other.error.empty());
}

} // namespace
} // namespace Kiva
