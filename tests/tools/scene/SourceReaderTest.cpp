// Scene source files read into element trees; syntax errors name file and line.
#include <gtest/gtest.h>

#include "tests/engine/resource/TempFolder.h"
#include "tools/scene/SourceReader.h"

namespace Kiva {
namespace {

// The tree keeps each element's line, its attributes in file order, and its text with entities
// resolved. The XML comment is dropped and does not count as a child.
TEST(SourceReaderTest, ReadsNestedElementsWithAttributesTextAndLines)
{
    TempFolder folder;
    // In the Item text, &amp; gives '&', &nbsp; gives a space and &cr; gives '\n'. So "x &amp;
    // &nbsp;y&cr;" reads as "x &  y\n", with two spaces.
    const std::string path = folder.Write("a.xml", std::string("<?xml version=\"1.0\"?>\n"
                                                               "<Root b=\"2\" a=\"1\">\n"
                                                               "  <!-- a comment -->\n"
                                                               "  <Item key=\"k\">x &amp; &nbsp;y&cr;</Item>\n"
                                                               "  <Empty\n"
                                                               "     z=\"\" />\n"
                                                               "</Root>\n"));
    SourceElement root;
    std::string error;
    ASSERT_TRUE(SourceReader::Read(path, root, error)) << error;
    EXPECT_EQ(root.name, "Root");
    EXPECT_EQ(root.line, 2);
    ASSERT_EQ(root.attributes.size(), 2u);
    EXPECT_EQ(root.attributes[0].first, "b"); // document order, not sorted
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].text, "x &  y\n");
    ASSERT_NE(root.children[0].Find("key"), nullptr);
    EXPECT_EQ(*root.children[0].Find("key"), "k");
    EXPECT_EQ(root.children[0].Find("other"), nullptr);
    EXPECT_EQ(root.children[1].name, "Empty");
    EXPECT_EQ(root.children[1].line, 6);
    // An attribute with an empty value is still found, so a non-null Find tells presence apart
    // from emptiness.
    ASSERT_NE(root.children[1].Find("z"), nullptr);
    EXPECT_TRUE(root.children[1].children.empty());
}

TEST(SourceReaderTest, ErrorsNameTheFileAndLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"<A>\n<B>\n</C>\n</A>\n", ":3: End 'C' Doesn't Match Start 'B'"},
        {"<A>\n</A>\n<B/>\n", ":3: a second root element B"},
        {"<A>\n<B/>\ntext\n<C/></A>\n", ":4: unexpected text \"text\""},
        {"<A>text\n<B/></A>\n", ":2: element B inside the text of A"},
        {"<A>\n<B>\n", ": element B is not closed"},
        {"\n\n", ":3: no root element"},
        {"\xEF\xBB\xBF<A/>", ":1: the file starts with a byte-order mark"},
        {"<A>\n\x01</A>", ":2: Illegal Character"},
    };
    std::string deep;
    for (int i = 0; i < 1001; ++i)
        deep += "<A>";
    TempFolder folder;
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& c : cases)
        all.emplace_back(c.text, c.message);
    all.emplace_back(deep, ":1: elements nested deeper than 1000");
    for (const auto& [text, message] : all) {
        const std::string path = folder.Write("bad.xml", text);
        SourceElement root;
        std::string error;
        EXPECT_FALSE(SourceReader::Read(path, root, error)) << text;
        // rfind(path, 0) only tries position 0, so it returning 0 means the error begins with the
        // path.
        EXPECT_EQ(error.rfind(path, 0), 0u) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    SourceElement root;
    std::string error;
    // The path names a file that was never written, so the read fails at opening, before any
    // parsing.
    EXPECT_FALSE(SourceReader::Read(folder / "missing.xml", root, error));
    EXPECT_NE(error.find("missing.xml: cannot open file"), std::string::npos) << error;
}

} // namespace
} // namespace Kiva
