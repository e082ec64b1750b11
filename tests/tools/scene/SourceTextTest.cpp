// Archive strings through the XML reader and back: what is written as an
// attribute or as text content must read back to the same Windows-1251 bytes.
#include <gtest/gtest.h>

#include "tests/engine/resource/TempFolder.h"
#include "tools/scene/SourceReader.h"
#include "tools/scene/SourceText.h"

namespace Kiva {
namespace {

// The fixture writes a string into a one-element file and reads it back through SourceReader. Each
// round trip therefore passes through the real parser, not only the conversion pair.
class SourceTextTest : public ::testing::Test {
protected:
    // The element <E a="attribute">content</E> as the reader delivers it.
    SourceElement ReadBack(const std::string& attribute, const std::string& content)
    {
        // The attribute and content strings go into the file as given, with no escaping, so they
        // must already be in the form AsAttribute and AsContent produce. Every call overwrites the
        // same "t.xml".
        const std::string path = folder.Write("t.xml", "<E a=\"" + attribute + "\">" + content + "</E>\n");
        SourceElement root;
        std::string error;
        // EXPECT is used here because gtest's ASSERT cannot appear in a function that returns a
        // value. On failure the element is returned as far as it was read.
        EXPECT_TRUE(SourceReader::Read(path, root, error)) << error;
        return root;
    }

    TempFolder folder;
    SourceText text;
};

// Each case states which forms may carry the raw bytes. When a form is refused, an empty string
// takes its place in the file, so the file is still well formed. Refusal depends on the form:
// "x=1" and "folder/" pass only as content, and a tab passes only as an attribute.
TEST_F(SourceTextTest, WrittenStringsReadBackToTheSameBytes)
{
    const struct {
        std::string raw;
        bool attribute; // passes as an attribute value
        bool content;   // passes as text content
    } cases[] = {
        {"", true, true},
        {"plain", true, true},
        {"\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!", true, true}, // Cyrillic "Privet, mir!"
        {"a&b <c> \"d\" 'e'", true, true},
        {"  two  blanks  ", true, true},
        {" ", true, true},
        {"line\nnext\n", true, true},
        {"data\\menu\\bg.png", true, true},
        {"x=1", false, true},
        {"tab\there", true, false},
        {"cr\r\n", false, false},
        {"bell\x07", false, false},
        {"\x98", false, false}, // no character in Windows-1251
        {"folder/", false, true},
        {"&cr; &nbsp;", true, true},
    };
    for (const auto& c : cases) {
        const auto attribute = text.AsAttribute(c.raw);
        const auto content = text.AsContent(c.raw);
        EXPECT_EQ(attribute.has_value(), c.attribute) << c.raw;
        EXPECT_EQ(content.has_value(), c.content) << c.raw;
        const SourceElement element = ReadBack(attribute.value_or(""), content.value_or(""));
        std::string back;
        // back is reused for the attribute check and then the content check. Each check compares
        // it whole against c.raw.
        if (attribute) {
            ASSERT_NE(element.Find("a"), nullptr);
            ASSERT_TRUE(text.ToArchive(*element.Find("a"), back)) << c.raw;
            EXPECT_EQ(back, c.raw) << "attribute " << *attribute;
        }
        if (content) {
            ASSERT_TRUE(text.ToArchive(element.text, back)) << c.raw;
            EXPECT_EQ(back, c.raw) << "content " << *content;
        }
    }
}

// AsContent keeps single inner blanks as spaces but writes &nbsp; for a leading blank, a trailing
// blank, and the second of two blanks in a row. So " a  b " becomes "&nbsp;a &nbsp;b&nbsp;".
TEST_F(SourceTextTest, CleanStringsStayReadable)
{
    // A string needing no escapes comes out as readable characters, two output bytes for each of
    // the six input bytes here, rather than as entities or hex.
    EXPECT_EQ(text.AsAttribute("\xC8\xE3\xF0\xE0\xF2\xFC"), "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\xD1\x82\xD1\x8C");
    EXPECT_EQ(text.AsContent("one two"), "one two");
    EXPECT_EQ(text.AsContent(" a  b "), "&nbsp;a &nbsp;b&nbsp;");
}

TEST_F(SourceTextTest, TextOutsideWindows1251IsRefused)
{
    // raw starts non-empty to show that a failed conversion leaves it empty, not holding old or
    // partial bytes.
    std::string raw = "kept";
    EXPECT_FALSE(text.ToArchive("\xE2\x82\xAC\xE2\x98\x83", raw)); // euro sign (in the code page), snowman (not)
    EXPECT_TRUE(raw.empty());
    // Input that is not valid UTF-8 fails in the same way as a character that has no byte in the
    // code page.
    EXPECT_FALSE(text.ToArchive("\xC3\x28", raw)); // not UTF-8
    ASSERT_TRUE(text.ToArchive("\xE2\x82\xAC", raw));
    EXPECT_EQ(raw, "\x88");
}

// Hex writes two lowercase digits per byte, and all 256 byte values come back unchanged. ParseHex
// also accepts uppercase digits.
TEST_F(SourceTextTest, HexGivesBackEveryByte)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    std::string back;
    ASSERT_TRUE(SourceText::ParseHex(SourceText::Hex(all), back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(SourceText::Hex("\x01\xAB"), "01ab");
    ASSERT_TRUE(SourceText::ParseHex("01AB", back));
    EXPECT_EQ(back, "\x01\xAB");
    // An odd number of digits, a non-hex digit, a sign or a leading blank each makes the whole
    // parse fail.
    for (const char* bad : {"1", "0g", "-1", " 01"})
        EXPECT_FALSE(SourceText::ParseHex(bad, back)) << bad;
}

} // namespace
} // namespace Kiva
