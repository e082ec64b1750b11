// "kiva-tool scene": sources to archive and text table and back, byte for
// byte both ways; errors name the source file and line.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "game/scene/SceneArchiveFile.h"
#include "game/scene/SceneTextFile.h"
#include "tests/engine/resource/TempFolder.h"
#include "tools/scene/SceneCommand.h"

namespace Kiva {
namespace {

using Sources = std::map<std::string, std::string>; // relative path -> text

// A small source set as the dump writes it: scenes in a kept order with a
// Cyrillic name, nesting, repeated keys, a turned quad, rectangles, inherited
// resource fields and Cyrillic texts.
const Sources kSources = {
    {"index.xml", "<SceneArchive>\n"
                  "  <Scene name=\"Main\" />\n"
                  "  <Scene name=\"MainMenu\" />\n"
                  "  <Scene name=\"\xD0\x9C\xD0\xB5\xD0\xBD\xD1\x8E\" />\n" // "Menyu"
                  "  <Scene name=\"Empty\" />\n"
                  "</SceneArchive>\n"},
    {"scenes/Main.xml", "<Node name=\"Main\" kind=\"sObjMain\">\n"
                        "  <Prop key=\"_sNameGame\">Kiva</Prop>\n"
                        "  <Prop key=\"_iXRes\">1024</Prop>\n"
                        "  <Prop key=\"_iYRes\">768</Prop>\n"
                        "</Node>\n"},
    {"scenes/MainMenu.xml", "<Node name=\"menu\" kind=\"17\" width=\"1024\" height=\"768\">\n"
                            "  <Node name=\"bg\" kind=\"sObjSprite\" width=\"1024\" height=\"768\">\n"
                            "    <Prop key=\"_keyImg\">bg_menu</Prop>\n"
                            "  </Node>\n"
                            "  <Node name=\"btnPlay\" kind=\"sObjButton\" x=\"412\" y=\"300.5\" width=\"200\" "
                            "height=\"64\">\n"
                            "    <Prop key=\"_keyImg\">btn_play</Prop>\n"
                            "    <Prop key=\"_colObj\">16777215</Prop>\n"
                            "    <Prop key=\"_colObj\">255</Prop>\n"
                            "    <Node name=\"glow\" kind=\"sObjCloud\" quad=\"0 0 10 1 10 11 0 10\">\n"
                            "      <Prop key=\"_sModeDraw\">ADD</Prop>\n"
                            "    </Node>\n"
                            "  </Node>\n"
                            "  <Node name=\"txtTitle\" kind=\"sObjText\" x=\"-20\" y=\"0.1\" width=\"300\" "
                            "height=\"40\">\n"
                            "    <Prop key=\"_keyText\">TITLE</Prop>\n"
                            "    <Prop key=\"_iAlign\" />\n"
                            "  </Node>\n"
                            "</Node>\n"},
    {"scenes/\xD0\x9C\xD0\xB5\xD0\xBD\xD1\x8E.xml",
     "<Node name=\"\xD0\xBA\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0\" kind=\"sObjCheck\" />\n"}, // "knopka"
    {"scenes/Empty.xml", "<Node kind=\"2\" />\n"},
    {"resources.xml", "<Resources>\n"
                      "  <Image key=\"bg_menu\" path=\"menu\\bg.jpg\" preload=\"1\" column=\"1\" row=\"1\" />\n"
                      "  <Image key=\"btn_play\" path=\"menu\\play.png\" row=\"4\" />\n"
                      "  <Image key=\"btn_exit\" path=\"menu\\exit.png\" preload=\"\" />\n"
                      "</Resources>\n"},
    {"texts.xml", "<Texts>\n"
                  "  <Text key=\"MENU_PLAY\">\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\xD1\x82\xD1\x8C</Text>\n" // "Igrat'"
                  "  <Text key=\"TITLE\">Kiva &amp; &quot;friends&quot;&cr;second line</Text>\n"
                  "  <Text key=\"EMPTY\" />\n"
                  "</Texts>\n"},
};

// One temporary folder per test, a SceneCommand, and streams that Run empties before each call.
class SceneCommandTest : public ::testing::Test {
protected:
    int Run(const std::vector<std::string>& args)
    {
        out.str("");
        err.str("");
        return command.Run(args, out, err);
    }

    // Writes every source under folderName, creating subfolders such as scenes as needed.
    void WriteSources(const std::string& folderName, const Sources& sources)
    {
        for (const auto& [path, text] : sources)
            folder.Write(folderName + "/" + path, text);
    }

    Sources ReadSources(const std::string& folderName)
    {
        // Every regular file below the folder is keyed by its relative path in forward-slash form,
        // so the result compares equal to kSources on any platform.
        Sources sources;
        const std::filesystem::path root = folder / folderName;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file()) {
                const std::vector<uint8_t> bytes = TempFolder::Read(entry.path().string());
                sources[std::filesystem::relative(entry.path(), root).generic_string()] =
                    std::string(bytes.begin(), bytes.end());
            }
        return sources;
    }

    // Writes the records as data.dtm and data.dtt into the folder.
    void WriteData(const std::string& folderName, const SceneArchiveFile& archive, const SceneTextFile& texts)
    {
        // A failing ASSERT here returns only from WriteData, and the test then goes on with
        // whatever files exist.
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(archive.Write(bytes));
        folder.Write(folderName + "/data.dtm", bytes);
        ASSERT_TRUE(texts.Write(bytes));
        folder.Write(folderName + "/data.dtt", bytes);
    }

    TempFolder folder;
    SceneCommand command;
    std::ostringstream out, err;
};

// Wraps ArchiveName::Set; a name that does not fit is reported as a test failure but still
// returned.
ArchiveName Name(const std::string& text)
{
    ArchiveName name;
    EXPECT_TRUE(name.Set(text)) << text;
    return name;
}

// Builds an archive node with the given name, type, properties and children, leaving its quad at
// the default.
SceneArchiveNode Node(const std::string& name, int32_t typeId, std::vector<SceneArchiveNode::Property> properties,
                      std::vector<SceneArchiveNode> children = {})
{
    SceneArchiveNode node;
    node.name = Name(name);
    node.typeId = typeId;
    node.properties = std::move(properties);
    node.children = std::move(children);
    return node;
}

TEST_F(SceneCommandTest, BuildCompilesSourcesAndDumpGivesThemBack)
{
    // build reads index.xml, the scenes folder, resources.xml and texts.xml, and writes data.dtm
    // and data.dtt into the output folder.
    WriteSources("src", kSources);
    ASSERT_EQ(Run({"build", folder / "src", "-o", folder / "data"}), 0) << err.str();

    SceneArchiveFile archive;
    SceneTextFile texts;
    ASSERT_TRUE(archive.Parse(TempFolder::Read(folder / "data/data.dtm")));
    ASSERT_TRUE(texts.Parse(TempFolder::Read(folder / "data/data.dtt")));
    // Scenes keep the order of index.xml, and the Cyrillic scene and node names are stored as
    // Windows-1251 bytes.
    ASSERT_EQ(archive.scenes.size(), 4u);
    EXPECT_EQ(archive.scenes[0].name.Get(), "Main");
    EXPECT_EQ(archive.scenes[2].name.Get(), "\xCC\xE5\xED\xFE"); // Windows-1251
    EXPECT_EQ(archive.scenes[2].root.name.Get(), "\xEA\xED\xEE\xEF\xEA\xE0");
    // A class name such as sObjCheck becomes its number (11 here, sObjButton 4 below), while a
    // numeric kind like "17" is kept as given.
    EXPECT_EQ(archive.scenes[2].root.typeId, 11);

    const SceneArchiveNode& menu = archive.scenes[1].root;
    EXPECT_EQ(menu.typeId, 17);
    ASSERT_EQ(menu.children.size(), 3u);
    const SceneArchiveNode& button = menu.children[1];
    EXPECT_EQ(button.typeId, 4);
    // x, y, width and height become corners in the order top left, top right, bottom right, bottom
    // left: 412 + 200 = 612 and 300.5 + 64 = 364.5.
    EXPECT_EQ(button.quad, (std::array<float, 8>{412, 300.5f, 612, 300.5f, 612, 364.5f, 412, 364.5f}));
    ASSERT_EQ(button.properties.size(), 3u);
    // Repeated keys stay separate properties, in source order.
    EXPECT_EQ(button.properties[1], (SceneArchiveNode::Property{"_colObj", "16777215"}));
    EXPECT_EQ(button.properties[2], (SceneArchiveNode::Property{"_colObj", "255"}));
    ASSERT_EQ(button.children.size(), 1u);
    // An explicit quad is kept exactly, not turned into a rectangle.
    EXPECT_EQ(button.children[0].quad, (std::array<float, 8>{0, 0, 10, 1, 10, 11, 0, 10}));
    EXPECT_EQ(menu.children[2].properties[1], (SceneArchiveNode::Property{"_iAlign", ""}));

    // Every image has all five records; left-out fields repeat the image before.
    using Entry = std::vector<SceneArchiveNode::Property>;
    // bg_menu gives preload, column and row as 1, 1, 1; btn_play leaves out preload and column and
    // gets bg_menu's 1 and 1; btn_exit gives an empty preload and takes column 1 and row 4 from
    // btn_play.
    EXPECT_EQ(archive.resources.propertyCount, 5);
    ASSERT_EQ(archive.resources.entries.size(), 3u);
    EXPECT_EQ(archive.resources.entries[1],
              (Entry{{"key", "btn_play"}, {"path", "menu\\play.png"}, {"preload", "1"}, {"column", "1"}, {"row", "4"}}));
    EXPECT_EQ(archive.resources.entries[2],
              (Entry{{"key", "btn_exit"}, {"path", "menu\\exit.png"}, {"preload", ""}, {"column", "1"}, {"row", "4"}}));

    ASSERT_EQ(texts.entries.size(), 3u);
    // Texts are converted to Windows-1251, &amp; and &quot; are decoded, and &cr; becomes a
    // newline byte.
    EXPECT_EQ(texts.entries[0].second, "\xC8\xE3\xF0\xE0\xF2\xFC");
    EXPECT_EQ(texts.entries[1].second, "Kiva & \"friends\"\nsecond line");
    EXPECT_EQ(texts.entries[2].second, "");

    ASSERT_EQ(Run({"dump", folder / "data", "-o", folder / "back"}), 0) << err.str();
    // Dumping the built data must give back every source file unchanged, including file names and
    // layout.
    EXPECT_EQ(ReadSources("back"), kSources);
}

TEST_F(SceneCommandTest, DumpThenBuildGivesTheSameBytes)
{
    // Everything the records keep that clean sources leave out.
    SceneArchiveFile odd;
    // The header's reserved words hold nonzero values that clean sources never set.
    odd.reserved = {1, 0xFFFFFFFF, 0};
    // The root's properties hold repeated keys, '=', CR LF, a byte with no Windows-1251 character,
    // and a tab; its children have a negative type and a name ending in '/'.
    SceneArchiveNode root = Node("root", 0, {{"k", "a=b"}, {"k", "cr\r\n"}, {"\x98", "\x98"}, {"tab", "a\tb"}},
                                 {Node("child", -5, {}), Node("folder/", 99, {{"", ""}, {"key/", "value/"}})});
    root.quad = {1, 2, 3, 4, 5, 6, 7, 8};
    root.children[0].quad = {-0.0f, 0, 0, 0, 0, 0, 0, 0};
    // bit_cast sets a NaN with one payload bit, so only exact bit preservation passes; the earlier
    // entry is negative zero.
    root.children[0].quad[3] = std::bit_cast<float>(0x7FC00001u);
    // A subnormal, infinities and 0.1 must also keep their exact bits.
    root.children[1].quad = {1e-45f, 0, INFINITY, 0, INFINITY, 0.1f, 1e-45f, 0.1f};
    root.name.bytes[10] = 'x'; // bytes after the terminator
    root.name.bytes[23] = 1;
    ArchiveName full;
    full.bytes.fill('n'); // 24 bytes, no terminator
    odd.scenes.push_back({Name("Main"), root});
    odd.scenes.push_back({Name("a b"), Node("", 3, {})});
    // These scene names clash as file names (case only, an exact duplicate, a 24-byte unterminated
    // name, '=' and a space), so dump has to choose distinct files and build has to restore the
    // original names and order.
    odd.scenes.push_back({Name("main"), Node("x", 3, {})}); // same file name but for case
    odd.scenes.push_back({Name("Main"), Node("dup", 3, {})});
    odd.scenes.push_back({full, Node("", 3, {})});
    odd.scenes.push_back({Name("x=y"), Node("", 3, {})});
    odd.scenes.push_back({Name("scene2"), Node("", 3, {})}); // the name a position would give
    // Header fields of the resource table that clean sources leave at zero.
    odd.resources.header.name = Name("res");
    odd.resources.header.typeId = 7;
    odd.resources.header.quad[0] = 3;
    odd.resources.propertyCount = 5;
    // Entries with fields out of order, a duplicate entry, a repeated key, a non-ASCII field name
    // and a character-less value must all round trip.
    odd.resources.entries = {
        {{"key", "a"}, {"path", "a.png"}, {"preload", "0"}, {"column", "0"}, {"row", "0"}},
        {{"path", "b.png"}, {"key", "b"}, {"preload", "1"}, {"column", "2"}, {"row", "2"}}, // other order
        {{"key", "a"}, {"path", "a.png"}, {"preload", "0"}, {"column", "0"}, {"row", "0"}},
        {{"key", "c=d"}, {"path", "c.png"}, {"preload", "0"}, {"column", "0"}, {"row", "0"}},
        {{"key", "x"}, {"key", "y"}, {"\xC0", "1"}, {"column", "\x98"}, {"row", "0"}},
    };
    SceneTextFile oddTexts;
    oddTexts.reserved = {7, 0};
    // Text entries with duplicate keys, an empty key, a whitespace-only value and a tab.
    oddTexts.entries = {{"K", "tab\there"}, {"K", ""}, {"a=b", "="}, {"", "  "}};

    // Resources of other fields, and a table without entries.
    SceneArchiveFile otherFields;
    // Three fields other than the five image fields, so the field names come from the data itself.
    otherFields.resources.propertyCount = 3;
    otherFields.resources.entries = {{{"key", "a"}, {"file", "x"}, {"cells", "2"}},
                                     {{"key", "b"}, {"file", "x"}, {"cells", ""}}};
    SceneArchiveFile noEntries;
    // A table with a field count but no entries.
    noEntries.resources.propertyCount = 2;

    const SceneTextFile noTexts;
    const struct {
        const char* name;
        const SceneArchiveFile* archive;
        const SceneTextFile* texts;
    } sets[] = {{"odd", &odd, &oddTexts}, {"fields", &otherFields, &noTexts}, {"empty", &noEntries, &noTexts}};
    // For each set: write the data, dump, build, compare both files byte for byte, then dump again
    // and require identical sources.
    for (const auto& set : sets) {
        const std::string name = set.name;
        WriteData(name + "/in", *set.archive, *set.texts);
        ASSERT_EQ(Run({"dump", folder / (name + "/in"), "-o", folder / (name + "/src")}), 0) << err.str();
        ASSERT_EQ(Run({"build", folder / (name + "/src"), "-o", folder / (name + "/out")}), 0) << err.str();
        for (const char* file : {"/data.dtm", "/data.dtt"})
            EXPECT_EQ(TempFolder::Read(folder / (name + "/out" + file)), TempFolder::Read(folder / (name + "/in" + file)))
                << name << file;
        ASSERT_EQ(Run({"dump", folder / (name + "/out"), "-o", folder / (name + "/src2")}), 0) << err.str();
        EXPECT_EQ(ReadSources(name + "/src2"), ReadSources(name + "/src")) << name;
    }
}

TEST_F(SceneCommandTest, SourceErrorsNameTheFileAndLine)
{
    const struct {
        const char* file;
        const char* text;
        const char* message; // expected after "FILE:"
    } cases[] = {
        {"scenes/MainMenu.xml", "<Node name=\"menu\" kind=\"17\">\n  <Prop key=\"a\">x</Pro>\n</Node>\n",
         "2: End 'Pro' Doesn't Match Start 'Prop'"},
        {"scenes/MainMenu.xml", "<Node kind=\"4\">\n\n  <Node kind=\"sObjButon\" />\n</Node>\n",
         "3: unknown kind \"sObjButon\" (a class name such as sObjSprite, or a number)"},
        {"scenes/MainMenu.xml", "<Node kind=\"4\">\n  <Node name=\"a\"\n     x=\"1\" />\n</Node>\n",
         "3: Node needs a kind attribute"},
        {"scenes/MainMenu.xml", "<Node kind=\"4\">\n  <Prop>1</Prop>\n</Node>\n", "2: Prop needs a key attribute"},
        {"scenes/MainMenu.xml", "<Node kind=\"4\" widht=\"5\" />\n", "1: unknown attribute widht of Node"},
        {"scenes/MainMenu.xml", "<Node kind=\"4\" quad=\"1 2 3 4 5 6 7\" />\n",
         "1: quad \"1 2 3 4 5 6 7\" is not eight numbers"},
        {"scenes/MainMenu.xml", "<Node kind=\"4\" quad=\"1 2 3 4 5 6 7 8\" x=\"1\" />\n",
         "1: give either quad or x, y, width, height"},
        {"scenes/MainMenu.xml", "<Node kind=\"4\" x=\"1,5\" />\n", "1: x \"1,5\" is not a number"},
        {"scenes/MainMenu.xml", "<Node kind=\"4\" name=\"abcdefghijklmnopqrstuvwxy\" />\n",
         "1: name \"abcdefghijklmnopqrstuvwxy\" is longer than 24 bytes or holds a NUL"},
        {"scenes/MainMenu.xml", "<Node kind=\"4\" name=\"a\" nameHex=\"62\" />\n",
         "1: Node has both name and nameHex"},
        {"scenes/MainMenu.xml", "<Node kind=\"4\">\n  <Prop key=\"a\" hex=\"0\" />\n</Node>\n",
         "2: hex \"0\" is not hex bytes"},
        {"scenes/MainMenu.xml", "<Scene />\n", "1: expected a Node element, not Scene"},
        {"texts.xml", "<Texts>\n  <Text key=\"A\">a</Text>\n  <Text key=\"SNOW\">\xE2\x98\x83</Text>\n</Texts>\n",
         "3: text \"\xE2\x98\x83\" cannot be written in Windows-1251"},
        {"texts.xml", "<Texts>\n  <Text>a</Text>\n</Texts>\n", "2: Text needs a key attribute"},
        {"texts.xml", "<Texts>\n  <Image />\n</Texts>\n", "2: expected a Text element, not Image"},
        {"index.xml", "<SceneArchive>\n  <Scene name=\"\xE2\x98\x83\" />\n</SceneArchive>\n",
         "2: name \"\xE2\x98\x83\" cannot be written in Windows-1251"},
        {"index.xml", "<SceneArchive reserved0=\"-1\">\n</SceneArchive>\n",
         "1: reserved0 \"-1\" is not a number from 0 to 4294967295"},
        {"index.xml", "<SceneArchive>\n  <Scene name=\"Nope\" />\n</SceneArchive>\n",
         "scenes/Nope.xml: cannot open file"},
        {"index.xml", "<SceneArchive>\n  <Scene />\n</SceneArchive>\n", "2: Scene needs a name attribute"},
        {"resources.xml", "<Resources>\n  <Image key=\"a\" paht=\"b\" />\n</Resources>\n",
         "2: unknown attribute paht of Image"},
        {"resources.xml", "<Resources>\n  <Image>\n    <Prop key=\"key\">a</Prop>\n  </Image>\n</Resources>\n",
         "2: an Image needs 5 properties, not 1"},
        {"resources.xml", "<Resources fields=\"key key\">\n</Resources>\n",
         "1: fields must be distinct names of letters, digits, '_', '-', '.' or ':'"},
    };
    for (const auto& c : cases) {
        Sources sources = kSources;
        sources[c.file] = c.text;
        // The source folder is removed first so no file from an earlier case is left behind.
        std::filesystem::remove_all(folder / "src");
        WriteSources("src", sources);
        EXPECT_EQ(Run({"build", folder / "src", "-o", folder / "data"}), 1) << c.text;
        // Messages starting with a digit are "line: text" and follow the file's path and a colon;
        // the rest already begin with a path under src, such as scenes/Nope.xml.
        const std::string expected = c.message[0] >= '0' && c.message[0] <= '9'
                                         ? (folder / "src") + "/" + c.file + ":" + c.message
                                         : (folder / "src") + "/" + c.message;
        EXPECT_NE(err.str().find(expected), std::string::npos) << err.str() << "expected: " << expected;
    }
}

TEST_F(SceneCommandTest, UsageAndUnreadableArchives)
{
    // Help succeeds and prints the build usage to out.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("kiva-tool scene build SRCDIR -o DATADIR"), std::string::npos);
    // A missing -o and an unknown verb are usage errors returning 2.
    EXPECT_EQ(Run({"build", "a"}), 2);
    EXPECT_EQ(Run({"pack", "a", "-o", "b"}), 2);

    // A missing data folder returns 1 and says it cannot read the input.
    EXPECT_EQ(Run({"dump", folder / "none", "-o", folder / "src"}), 1);
    EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
    // "short" is too small to be an archive, so the dump reports it is not a scene archive.
    folder.Write("bad/data.dtm", std::string("short"));
    folder.Write("bad/data.dtt", std::string(16, '\0'));
    EXPECT_EQ(Run({"dump", folder / "bad", "-o", folder / "src"}), 1);
    EXPECT_NE(err.str().find("is not a scene archive"), std::string::npos) << err.str();
}

} // namespace
} // namespace Kiva
