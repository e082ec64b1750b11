/*
 * Checks the XML reader by writing each sample to its own file in a temporary folder, opening it
 * with the parser and turning every element that NextElement returns into one comparable line
 * through Describe. Table-driven cases cover attribute and text rules, error messages with their
 * line numbers, byte-order-mark encodings, the static entity decoder, and a file that lives only
 * inside a pak archive. One fixture parser is reused for every case of a test, so each case relies
 * on OpenFile starting afresh after the previous file, even after a failure.
 */
#include <gtest/gtest.h>

#include "engine/resource/PakArchiveFormat.h"
#include "engine/resource/PakInterface.h"
#include "engine/resource/XMLParser.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

// One line per element: kind, value, attributes in document order, section.
std::string Describe(const XMLElement& element)
{
    // Indexed directly by element.type, so the type must lie in 0..5; the letters match the
    // expected lines below, e.g. a start tag gives S, an end tag E, text T and a processing
    // instruction P.
    static const char* kinds[] = {"?", "S", "E", "T", "P", "C"};
    std::string text = std::string(kinds[element.type]) + ":" + element.value;
    if (!element.instruction.empty())
        text += " {" + element.instruction + "}";
    // Attributes are listed by attributeOrder, not by the map, so the tests also check document
    // order; at() throws if a name in the order has no value.
    if (!element.attributeOrder.empty()) {
        text += "[";
        for (const std::string& name : element.attributeOrder)
            text += name + "=" + element.attributes.at(name) + ";";
        text += "]";
    }
    // The section after @ differs by kind, as the expected lines show: a start tag carries its
    // parent's path ("S:b@a") while its end tag carries the path including itself ("E:b@a/b").
    return text + "@" + element.section;
}

class XMLParserTest : public ::testing::Test {
protected:
    // Parses bytes as a file; returns the elements read until the first false.
    std::vector<std::string> Parse(const std::string& bytes)
    {
        // count gives every call a new name, e.g. file0.xml then file1.xml, so earlier files are
        // never overwritten between cases.
        std::string path = folder.Write("file" + std::to_string(count++) + ".xml", bytes);
        // A failed open is only recorded, not fatal, so the loop still runs and yields nothing.
        EXPECT_TRUE(parser.OpenFile(path));
        std::vector<std::string> result;
        XMLElement element;
        // The loop stops at the first false whether input ran out or an error occurred; callers
        // tell the two apart with HasFailed.
        while (parser.NextElement(element))
            result.push_back(Describe(element));
        return result;
    }

    using Lines = std::vector<std::string>;

    TempFolder folder;
    XMLParser parser;
    int count = 0;
};

TEST_F(XMLParserTest, ReadsElementsByTheReadersRules)
{
    struct Case {
        const char* what;
        std::string text;
        Lines expected;
    } cases[] = {
        {"self-closing by slash", "<Image id=\"a\" path=\"b\"/>", {"S:Image[id=a;path=b;]@", "E:Image@Image"}},
        {"blank before slash", "<Image id=\"a\" path=\"b\" />", {"S:Image[id=a;path=b;]@", "E:Image@Image"}},
        {"no attributes", "<Image/>", {"S:Image@", "E:Image@Image"}},
        {"no attributes, blank", "<Image />", {"S:Image@", "E:Image@Image"}},
        {"unquoted and spaced values", "<a x=1 y = 2 z=\"p  q\"></a>", {"S:a[x=1;y=2;z=p  q;]@", "E:a@a"}},
        {"equals sign in quotes dropped", "<a x=\"b=c\"/>", {"S:a[x=bc;]@", "E:a@a"}},
        {"empty quoted value", "<a x=\"\" y=\"1\"/>", {"S:a[x=;y=1;]@", "E:a@a"}},
        {"repeated attribute", "<a z=\"1\" b=\"2\" z=\"3\"/>", {"S:a[z=3;b=2;]@", "E:a@a"}},
        {"text blanks", "<a>   hello \t  big\n  world  </a>", {"S:a@", "T:hello big world@a", "E:a@a"}},
        {"comment skipped", "<a><!-- note <b> --><b/></a>", {"S:a@", "S:b@a", "E:b@a/b", "E:a@a"}},
        {"entities in text", "<a>&lt;b&gt; &foo;x &amp;amp; 5 & 6</a>", {"S:a@", "T:<b> &x &amp; 5 & 6@a", "E:a@a"}},
        {"entities in attributes", "<a v=\"&quot;&apos;&nbsp;&cr;\"/>", {"S:a[v=\"' \n;]@", "E:a@a"}},
        {"quotes kept in text", "<a>say \"hi  there\"</a>", {"S:a@", "T:say \"hi  there\"@a", "E:a@a"}},
        {"processing instruction", "<?xml version=\"1.0\"?><r/>", {"P:xml {version=\"1.0\"}@", "S:r@", "E:r@r"}},
        {"nested sections",
         "<R>\n <Resources id=\"g\">\n  <Image/>\n </Resources>\n</R>\n",
         {"S:R@", "S:Resources[id=g;]@R", "S:Image@R/Resources", "E:Image@R/Resources/Image",
          "E:Resources@R/Resources", "E:R@R"}},
        {"windows line ends", "<a\r\n x=\"1\"\r\n>t\r\nu</a>\r\n", {"S:a[x=1;]@", "T:t u@a", "E:a@a"}},
        {"slash in value ends the tag", "<a p=\"x/\">", {"S:a[p=x;]@", "E:a@a"}},
        {"empty file", "", {}},
        {"only blanks", " \n\t ", {}},
    };
    // The repeated-attribute case shows a name keeps its first position but takes the last value
    // (z=3;b=2), and the blanks-only case expects no elements at all rather than an error.
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.text), c.expected) << c.what;
        EXPECT_FALSE(parser.HasFailed()) << c.what << ": " << parser.GetErrorText();
    }
}

TEST_F(XMLParserTest, ErrorsNameTheProblemAndLine)
{
    struct Case {
        std::string text;
        const char* error;
        int line;
    } cases[] = {
        {"<a>\n</b>", "End 'b' Doesn't Match Start 'a'", 2},
        {"</a>", "Unexpected End", 1},
        {"<a x=\"1\"", "Unexpected End of File", 1},
        {"<a>text", "Unexpected End of File", 1},
        {"<a><b</a>", "Unexpected '<'", 1},
        {"\n\na>", "Unexpected '>'", 3},
        {"<a>\x01</a>", "Illegal Character", 1},
        {std::string("<a>\0</a>", 8), "Illegal Character", 1},
        {"\xEF\xBB\xBF<a>\xC0\x80</a>", "Illegal Character", 1},
        {"\xEF\xBB\xBF<a>\xED\xA0\x80</a>", "Illegal Character", 1},
        {"\xEF\xBB\xBF<a>\x80</a>", "Illegal Character", 1},
        {"\xEF\xBB\xBF<a>\xE0\xA0", "Illegal Character", 1},
    };
    // Each case also checks the line where the error was seen: "\n\na>" has two line ends before
    // the stray '>', so the line is 3. The last four cases start with a byte-order mark so their
    // malformed multi-byte sequences are read as UTF-8 and rejected.
    for (const Case& c : cases) {
        Parse(c.text);
        EXPECT_TRUE(parser.HasFailed()) << c.text;
        EXPECT_EQ(parser.GetErrorText(), c.error) << c.text;
        EXPECT_EQ(parser.GetLineNumber(), c.line) << c.text;
        XMLElement element;
        EXPECT_FALSE(parser.NextElement(element)); // stays failed
    }
}

TEST_F(XMLParserTest, MissingFileFails)
{
    // folder / name builds the full path, so the expected error text repeats it exactly.
    std::string name = folder / "none.xml";
    EXPECT_FALSE(parser.OpenFile(name));
    EXPECT_TRUE(parser.HasFailed());
    EXPECT_EQ(parser.GetErrorText(), "Unable to open file " + name);
    // Nothing was read, so the count is still 0 rather than 1.
    EXPECT_EQ(parser.GetLineNumber(), 0);
    XMLElement element;
    EXPECT_FALSE(parser.NextElement(element));
}

TEST_F(XMLParserTest, EncodingsByByteOrderMark)
{
    // Splits each char16_t into its low and high byte and writes the high one first only for
    // big-endian, e.g. '<' (0x003C) becomes 3C 00 little-endian and 00 3C big-endian.
    auto utf16 = [](const std::u16string& text, bool bigEndian) {
        std::string bytes;
        for (char16_t c : text) {
            char low = char(c & 0xFF), high = char(c >> 8);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        Lines expected;
    } cases[] = {
        {"utf-8 latin letter", "\xEF\xBB\xBF<a v=\"\xC3\xA9\"/>", {"S:a[v=\xE9;]@", "E:a@a"}},
        {"utf-8 wide letter", "\xEF\xBB\xBF<a v=\"\xE2\x82\xAC\">\xE2\x82\xAC</a>", {"S:a[v=;]@", "T:\xAC@a", "E:a@a"}},
        {"bytes", "<a v=\"\xE9\"/>", {"S:a[v=\xE9;]@", "E:a@a"}},
        {"utf-16 little-endian", utf16(u"\uFEFF<a v=\"\u00E9\"/>", false), {"S:a[v=\xE9;]@", "E:a@a"}},
        {"utf-16 big-endian", utf16(u"\uFEFF<a v=\"x\">t</a>", true), {"S:a[v=x;]@", "T:t@a", "E:a@a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.bytes), c.expected) << c.what;
        EXPECT_FALSE(parser.HasFailed()) << c.what << ": " << parser.GetErrorText();
    }
}

TEST(XMLParserDecodeTest, Entities)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"&lt;a&gt;", "<a>"}, {"&Lt;b", "&b"}, {"a & b", "a & b"}, {"&;x", "&x"}, {"&amp;lt;", "&lt;"}, {"&", "&"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XMLParser::DecodeEntities(c.in), c.out) << c.in;
}

// The manifest is stored in the archive under a backslash name and opened with forward slashes;
// the pak must be added before OpenFile or the path would not be found.
TEST(XMLParserArchiveTest, ReadsFilesFromTheArchive)
{
    TempFolder folder;
    std::string xml = "<ResourceManifest>\r\n <Resources id=\"Game\"/>\r\n</ResourceManifest>\r\n";
    std::vector<uint8_t> archive;
    ASSERT_TRUE(PakArchiveFormat::Build({{"data\\data.xml", 0, {xml.begin(), xml.end()}}}, archive));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(folder.Write("main.pak", archive)));
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile("data/data.xml"));
    std::vector<std::string> lines;
    XMLElement element;
    while (parser.NextElement(element))
        lines.push_back(Describe(element));
    EXPECT_FALSE(parser.HasFailed()) << parser.GetErrorText();
    EXPECT_EQ(lines, (std::vector<std::string>{"S:ResourceManifest@", "S:Resources[id=Game;]@ResourceManifest",
                         "E:Resources@ResourceManifest/Resources", "E:ResourceManifest@ResourceManifest"}));
    // Three \r\n line ends move the count from 1 to 4, so each \r\n counts as a single line end.
    EXPECT_EQ(parser.GetLineNumber(), 4);
}

} // namespace
} // namespace Kiva
