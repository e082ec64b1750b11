// The scene archive codec: the byte layout, exact rewrites, and refusal of
// files whose counts, offsets or nesting do not fit their bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/scene/SceneArchiveFile.h"
#include "tests/game/scene/ArchiveRecords.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Property = SceneArchiveNode::Property;


// Two scenes (one nested three deep, names with bytes after the NUL), a
// resource block with header fields set and three entries of two properties.
SceneArchiveFile SampleArchive()
{
    // The reserved words, the byte 23 of the first scene's name and the child's byte 20 all sit
    // past any NUL or meaning, so a rewrite proves they are copied verbatim.
    SceneArchiveFile file;
    file.reserved = {0x11111111, 2, 0xFFFFFFFF};
    SceneArchiveNode root = Node("Menu", 1, {{"_iAlph", "200"}, {"_keyImg", "IMG_BACK"}},
        {Node("btnPlay", 4, {{"_keyText", "PLAY"}}, {Node("glow", 3, {}, {Node("spark", 3, {{"", ""}})})}),
         Node("txt", 5, {{std::string(300, 'k'), std::string(2000, 'v')}})});
    root.quad = {0, 0, 800, 0, 800, 600, 0, 600};
    root.children[0].name.bytes[20] = 'x'; // after the NUL: must survive a rewrite
    file.scenes.push_back({{}, root});
    file.scenes[0].name.Set("Menu");
    file.scenes[0].name.bytes[23] = 0x7F;
    SceneArchiveFile::Scene main;
    main.name.Set("Main");
    main.root = Node("Main", 0, {{"_iXRes", "1024"}});
    file.scenes.push_back(main);
    file.resources.header = Node("res", 77, {});
    file.resources.header.quad[3] = -1.5f;
    file.resources.propertyCount = 2;
    file.resources.entries = {{{"key", "A"}, {"path", "images/a.png"}},
                              {{"key", "B"}, {"row", "2"}},
                              {{"path", "x"}, {"preload", "0"}}};
    return file;
}

Bytes Write(const SceneArchiveFile& file)
{
    Bytes bytes;
    // EXPECT rather than ASSERT, so a failed write is reported while the test goes on with
    // whatever bytes were produced.
    EXPECT_TRUE(file.Write(bytes));
    return bytes;
}

void PutUint32(Bytes& bytes, size_t at, uint32_t value)
{
    // Little-endian, low byte first, as the archive stores its 32-bit fields.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

TEST(SceneArchiveFileTest, WritesTheDocumentedLayout)
{
    SceneArchiveFile file;
    file.reserved = {1, 2, 3};
    SceneArchiveFile::Scene scene;
    scene.name.Set("S");
    scene.root = Node("n", 5, {{"k", "vv"}});
    scene.root.quad = {1.0f, 0, 0, 0, 0, 0, 0, 2.0f};
    file.scenes.push_back(scene);
    file.resources.propertyCount = 1;
    file.resources.entries = {{{"a", ""}}};

    // Header: three reserved words, then the directory offset, the scene count, the resource
    // offset and the resource size. That makes 28 bytes, and the scene starts at 28. Its size is
    // 64 + 7 = 71, so the directory is at 28 + 71 = 99 and the resources at 99 + 32 = 131.
    Bytes expected = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,
                      99, 0, 0, 0,    // directory after the header and the 71-byte scene
                      1, 0, 0, 0,     // one scene
                      131, 0, 0, 0,   // resource block after the 32-byte directory entry
                      69, 0, 0, 0};   // 64-byte header + one 5-byte record
    // Node header: name in bytes 0 to 23, eight floats in 24 to 55, the type at 56, the property
    // count at 60 and the 16-bit child count at 62.
    Bytes node(64, 0);
    node[0] = 'n';
    // 1.0f and 2.0f as little-endian IEEE floats, for quad[0] at 24 and quad[7] at 24 + 7 * 4 =
    // 52.
    std::memcpy(&node[24], "\x00\x00\x80\x3F", 4);
    std::memcpy(&node[52], "\x00\x00\x00\x40", 4);
    node[56] = 5;
    node[60] = 1; // one property, no children
    expected.insert(expected.end(), node.begin(), node.end());
    // Property record: 16-bit key length 1, 16-bit value length 2, then "k" and "vv".
    expected.insert(expected.end(), {1, 0, 2, 0, 'k', 'v', 'v'});
    Bytes entry(24, 0);
    entry[0] = 'S';
    expected.insert(expected.end(), entry.begin(), entry.end());
    // Directory entry: the 24-byte name, then the scene offset 28 and the size 71.
    expected.insert(expected.end(), {28, 0, 0, 0, 71, 0, 0, 0});
    Bytes resources(64, 0);
    resources[60] = 1; // P
    resources[62] = 1; // N
    expected.insert(expected.end(), resources.begin(), resources.end());
    // Key "a" and an empty value, so only the key byte follows the two lengths.
    expected.insert(expected.end(), {1, 0, 0, 0, 'a'});

    EXPECT_EQ(Write(file), expected);
}

TEST(SceneArchiveFileTest, ParseThenWriteGivesTheSameBytesAndRecords)
{
    SceneArchiveFile original = SampleArchive();
    Bytes bytes = Write(original);
    SceneArchiveFile parsed;
    ASSERT_TRUE(parsed.Parse(bytes));
    EXPECT_EQ(parsed.reserved, original.reserved);
    EXPECT_EQ(parsed.scenes, original.scenes);
    EXPECT_EQ(parsed.resources, original.resources);
    EXPECT_EQ(parsed.scenes[0].root.children[0].children[0].children[0].name.Get(), "spark");
    EXPECT_EQ(Write(parsed), bytes);
}

TEST(SceneArchiveFileTest, EveryTruncationFailsCleanly)
{
    Bytes bytes = Write(SampleArchive());
    SceneArchiveFile parsed;
    // The same parsed object is reused across sizes, so each failure must not depend on the state
    // a previous parse left.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(parsed.Parse(std::span(bytes.data(), size))) << "size " << size;
}

TEST(SceneArchiveFileTest, CountsAndOffsetsOutsideTheFileFail)
{
    const Bytes good = Write(SampleArchive());
    SceneArchiveFile::Header header;
    ASSERT_TRUE(SceneArchiveFile::ParseHeader(good, header));
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // The first directory entry, whose scene offset is at +24 and size at +28.
    const size_t firstEntry = header.directoryOffset;
    const Case cases[] = {
        {"directory offset past the end", 12, uint32_t(good.size())},
        {"directory count too large", 16, 0x08000000},
        {"directory count wraps", 16, 0xFFFFFFFF},
        {"resource offset past the end", 20, 0xFFFFFFF0},
        {"resource size past the end", 24, header.resourceSize + 1},
        {"scene offset past the end", firstEntry + 24, uint32_t(good.size())},
        {"scene offset + size wraps", firstEntry + 28, 0xFFFFFFFF},
        {"scene size cuts the tree", firstEntry + 28, 64},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        PutUint32(bytes, c.at, c.value);
        SceneArchiveFile parsed;
        EXPECT_FALSE(parsed.Parse(bytes)) << c.what;
    }
}

TEST(SceneArchiveFileTest, BytesAfterASceneTreeAreIgnored)
{
    Bytes bytes;
    ArchiveWriter writer(bytes);
    ASSERT_TRUE(Node("a", 3, {{"k", "v"}}).Write(writer));
    // Ten bytes of 0xEE after the tree: ParseScene stops at the tree's end and reads none of them.
    bytes.resize(bytes.size() + 10, 0xEE);
    SceneArchiveNode root;
    ASSERT_TRUE(SceneArchiveFile::ParseScene(bytes, root));
    EXPECT_EQ(root, Node("a", 3, {{"k", "v"}}));
}

// A chain of `depth` nodes, each the only child of the one before.
SceneArchiveNode Chain(int depth)
{
    SceneArchiveNode node = Node("leaf", 3, {});
    // Each pass wraps the chain so far as the only child of a new node, so depth d gives d nodes
    // and depth 1 a lone leaf.
    for (int i = 1; i < depth; ++i)
        node = Node("n", 3, {}, {node});
    return node;
}

TEST(SceneArchiveFileTest, NestingIsLimitedOnReadAndWrite)
{
    Bytes bytes;
    ArchiveWriter writer(bytes);
    ASSERT_TRUE(Chain(SceneArchiveNode::MaxDepth).Write(writer));
    SceneArchiveNode root;
    EXPECT_TRUE(SceneArchiveFile::ParseScene(bytes, root));

    Bytes tooDeep;
    ArchiveWriter deepWriter(tooDeep);
    EXPECT_FALSE(Chain(SceneArchiveNode::MaxDepth + 1).Write(deepWriter));

    // The same chain built by hand: each node claims one child.
    Bytes handMade;
    // MaxDepth + 1 zeroed headers, each but the last claiming one child at byte 62, which makes
    // one level more than the reader accepts.
    for (int i = 0; i <= SceneArchiveNode::MaxDepth; ++i) {
        Bytes header(64, 0);
        header[62] = i < SceneArchiveNode::MaxDepth ? 1 : 0;
        handMade.insert(handMade.end(), header.begin(), header.end());
    }
    EXPECT_FALSE(SceneArchiveFile::ParseScene(handMade, root));
}

TEST(SceneArchiveFileTest, ChildCountBeyondTheBytesFails)
{
    Bytes bytes(64, 0);
    // 64 zeroed bytes are a complete childless node, so only the counts set here make the parse
    // fail.
    bytes[62] = 0xFF;
    bytes[63] = 0xFF; // 65535 children, none present
    SceneArchiveNode root;
    EXPECT_FALSE(SceneArchiveFile::ParseScene(bytes, root));
    bytes[62] = bytes[63] = 0;
    bytes[60] = 0xFF; // 255 properties, none present
    EXPECT_FALSE(SceneArchiveFile::ParseScene(bytes, root));
}

TEST(SceneArchiveFileTest, ResourceBlockKeepsItsHeaderAndEntries)
{
    SceneArchiveFile file = SampleArchive();
    Bytes bytes = Write(file);
    SceneArchiveFile::Header header;
    ASSERT_TRUE(SceneArchiveFile::ParseHeader(bytes, header));
    SceneArchiveFile::Resources resources;
    // The block is parsed from its offset to the end of the file; the second parse gets exactly
    // resourceSize - 1 bytes.
    ASSERT_TRUE(SceneArchiveFile::ParseResources(std::span(bytes).subspan(header.resourceOffset), resources));
    EXPECT_EQ(resources, file.resources);
    EXPECT_EQ(resources.header.typeId, 77);
    EXPECT_EQ(resources.header.name.Get(), "res");
    // One byte short of the last record.
    EXPECT_FALSE(SceneArchiveFile::ParseResources(
        std::span(bytes).subspan(header.resourceOffset, header.resourceSize - 1), resources));
}

TEST(SceneArchiveFileTest, DirectoryNeedsAllItsEntries)
{
    // 64 bytes hold exactly two 32-byte entries of 'a', so the offset reads as 0x61616161.
    Bytes bytes(64, 'a');
    std::vector<SceneArchiveFile::DirectoryEntry> directory;
    ASSERT_TRUE(SceneArchiveFile::ParseDirectory(bytes, 2, directory));
    ASSERT_EQ(directory.size(), 2u);
    EXPECT_EQ(directory[1].name.Get(), std::string(24, 'a')); // no NUL: cut at 24 bytes
    EXPECT_EQ(directory[1].offset, 0x61616161u);
    EXPECT_FALSE(SceneArchiveFile::ParseDirectory(bytes, 3, directory));
    // 0x80000000 entries would need 2^36 bytes, which wraps in 32-bit arithmetic.
    EXPECT_FALSE(SceneArchiveFile::ParseDirectory(bytes, 0x80000000u, directory));
}

TEST(SceneArchiveFileTest, WriteRefusesWhatItsFieldsCannotHold)
{
    SceneArchiveFile unevenEntries = SampleArchive();
    // Entry 1 is left with one property while propertyCount is 2.
    unevenEntries.resources.entries[1].pop_back();
    Bytes bytes;
    EXPECT_FALSE(unevenEntries.Write(bytes));

    SceneArchiveFile longValue = SampleArchive();
    // 65536 does not fit the 16-bit value length, whose largest value is 65535.
    longValue.scenes[1].root.properties.push_back({"k", std::string(65536, 'v')});
    EXPECT_FALSE(longValue.Write(bytes));

    SceneArchiveFile manyChildren = SampleArchive();
    // 65536 children overflow the 16-bit child count.
    manyChildren.scenes[0].root.children.resize(65536);
    EXPECT_FALSE(manyChildren.Write(bytes));
}

TEST(ArchiveNameTest, GetStopsAtTheNulOrAfter24Bytes)
{
    ArchiveName name;
    // Exactly 24 bytes fit with no NUL at all.
    EXPECT_TRUE(name.Set(std::string(24, 'z')));
    EXPECT_EQ(name.Get(), std::string(24, 'z'));
    EXPECT_FALSE(name.Set(std::string(25, 'z')));
    EXPECT_EQ(name.Get(), std::string(24, 'z')) << "a refused name leaves the field";
    // A NUL inside the name is refused.
    EXPECT_FALSE(name.Set(std::string("a\0b", 3)));
    EXPECT_TRUE(name.Set("ab"));
    name.bytes[5] = 'q';
    EXPECT_EQ(name.Get(), "ab");
    EXPECT_TRUE(name.Set(""));
    EXPECT_EQ(name.Get(), "");
    EXPECT_EQ(name.bytes[5], '\0') << "Set clears the bytes after the name";
}

} // namespace
