// The scene archive loader: directory lookups, scenes created in pre-order,
// the resource table with inherited fields and its images, the text table,
// Windows-1251 texts, and files that are missing, cut short or corrupt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/graphics/MemoryImage.h"
#include "engine/imagelib/ImageLib.h"
#include "game/scene/SceneArchive.h"
#include "game/scene/SceneArchiveFile.h"
#include "tests/game/scene/ArchiveRecords.h"
#include "game/scene/SceneTextFile.h"
#include "tests/engine/app/AppTestFixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Property = SceneArchiveNode::Property;



// Resource entries all take five records; "-" fills the places of the keys
// an entry leaves out (an ignored key).
std::vector<Property> Entry(std::vector<Property> properties)
{
    // propertyCount is 5 in SetUp, and the writer refuses entries whose lengths differ, so every
    // entry is padded to five.
    properties.resize(5, {"-", ""});
    return properties;
}

void Save(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    // trunc replaces a file from an earlier write, so a shorter cut file leaves no stale tail.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Load(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void PutUint32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// A headless application (the loader's images and message boxes go through
// it) in a fresh working folder that the test's archive is written into.
class SceneArchiveTest : public Kiva::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The working folder is changed so that the relative data/ and img/ paths resolve inside
        // this test's own folder; TearDown restores it.
        previousFolder = fs::current_path();
        folder = instanceFolder / "work";
        fs::create_directories(folder);
        fs::current_path(folder);
        // A separate folder that holds no archive unless a test writes one there.
        app->programDirectory = (instanceFolder / "program").string();

        // The second "Dup" tests that the first wins, "MenuX" tests that a prefix is not enough,
        // and Main's root has type 0 with a child the loader must skip.
        archive.scenes = {
            Scene("Menu", Node("Menu", 1, {{"_iAlph", "10"}},
                               {Node("panel", 2, {{"k", "first"}, {"k", "second"}},
                                     {Node("btnPlay", 4, {{"_keyText", "PLAY"}})}),
                                Node("txtTitle", 5, {})})),
            Scene("Main", Node("Main", 0, {{"_iXRes", "1024"}}, {Node("ignored", 3, {})})),
            Scene("MenuX", Node("other", 3, {})),
            Scene("Dup", Node("firstDup", 3, {})),
            Scene("Dup", Node("secondDup", 3, {})),
        };
        archive.resources.propertyCount = 5;
        // PLAY appears twice to show that the first is used; EMPTY has an empty value.
        texts.entries = {{"PLAY", "Play"}, {"PLAY", "second"}, {"EMPTY", ""}};
    }
    void TearDown() override
    {
        // The loading-bar callback is cleared before anything else, since a test's lambda captures
        // a local vector, and the tables are unloaded so none carries into the next test.
        SetSceneLoadingBar({});
        UnloadSceneArchive();
        fs::current_path(previousFolder);
        AppTest::TearDown();
    }

    // Writes data/data.dtm and data/data.dtt below `base` (the working folder by default).
    void WriteArchive(const fs::path& base = ".")
    {
        Bytes bytes;
        // ASSERT in a void helper returns only from the helper, so the calling test goes on.
        ASSERT_TRUE(archive.Write(bytes));
        Save(base / "data/data.dtm", bytes);
        ASSERT_TRUE(texts.Write(bytes));
        Save(base / "data/data.dtt", bytes);
    }

    // A w x h picture with few colours, so it palettizes.
    static void WritePicture(const std::string& path, int32_t w, int32_t h)
    {
        Kiva::MemoryImage image(w, h);
        uint32_t* bits = image.GetBits();
        // Two alternating colours, opaque and half-transparent.
        for (int32_t i = 0; i < w * h; ++i)
            bits[i] = i % 2 ? 0xFF112233 : 0x80FFFFFF;
        // A bare file name has an empty parent path, so "." is used instead.
        fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
        ASSERT_TRUE(Kiva::ImageLib::WritePNG(path, image));
    }

    std::vector<std::string> Names(const SceneObjectList& list)
    {
        std::vector<std::string> names;
        for (const auto& object : list)
            names.push_back(object->name);
        return names;
    }

    fs::path previousFolder;
    fs::path folder;
    SceneArchiveFile archive;
    SceneTextFile texts;
};

TEST_F(SceneArchiveTest, SceneIsCreatedInPreOrderWithParentsQuadAndProperties)
{
    // Flat order x0, y0, x1, y1, ..., so quad[1].y is 4, and quad[3] is (7, 8).
    archive.scenes[0].root.children[0].quad = {1, 2, 3, 4, 5, 6, 7, 8};
    WriteArchive();
    ASSERT_TRUE(LoadSceneArchive());
    SceneObjectList list;
    ASSERT_TRUE(LoadScene("Menu", list));

    // Pre-order: the root, panel, panel's child btnPlay, then the root's second child txtTitle.
    ASSERT_EQ(Names(list), (std::vector<std::string>{"Menu", "panel", "btnPlay", "txtTitle"}));
    EXPECT_EQ(list[0]->parent, nullptr);
    EXPECT_EQ(list[0]->activeChild, nullptr);
    EXPECT_EQ(list[1]->parent, list[0].get());
    EXPECT_EQ(list[2]->parent, list[1].get());
    EXPECT_EQ(list[3]->parent, list[0].get());
    EXPECT_EQ(list[2]->typeId, 4);
    EXPECT_EQ(list[1]->quad[0].x, 1);
    EXPECT_EQ(list[1]->quad[1].y, 4);
    EXPECT_EQ(list[1]->quad[3].x, 7);
    EXPECT_EQ(list[1]->quad[3].y, 8);
    EXPECT_EQ(list[0]->properties, (std::vector<sObj::Property>{{"_iAlph", "10"}}));

    // A second load appends new objects after the ones there.
    ASSERT_TRUE(LoadScene("MenuX", list));
    EXPECT_EQ(Names(list).back(), "other");
    EXPECT_EQ(list.size(), 5u);
}

TEST_F(SceneArchiveTest, NamesMatchExactlyAndTheFirstDuplicateWins)
{
    WriteArchive();
    ASSERT_TRUE(LoadSceneArchive());
    EXPECT_TRUE(SceneExists("Menu"));
    EXPECT_TRUE(SceneExists("MenuX"));
    // Matching is exact bytes: a prefix, another case, a trailing space, a longer name and the
    // empty name are all refused, and a failed load adds nothing to the list.
    for (const char* name : {"Men", "menu", "Menu ", "MenuXY", ""}) {
        EXPECT_FALSE(SceneExists(name)) << name;
        SceneObjectList list;
        EXPECT_FALSE(LoadScene(name, list)) << name;
        EXPECT_TRUE(list.empty());
    }
    SceneObjectList list;
    ASSERT_TRUE(LoadScene("Dup", list));
    EXPECT_EQ(Names(list), std::vector<std::string>{"firstDup"});
    // The text table also keeps the first of two PLAY records.
    EXPECT_EQ(GetText("PLAY"), "Play");
}

TEST_F(SceneArchiveTest, MainRecordRootGivesOneObjectWithoutReadingChildren)
{
    WriteArchive();
    ASSERT_TRUE(LoadSceneArchive());
    SceneObjectList list;
    // A type-0 root yields one object; its child "ignored" is never created.
    ASSERT_TRUE(LoadScene("Main", list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name, "Main");
    EXPECT_EQ(list[0]->typeId, 0);
    EXPECT_EQ(GetProperty(list[0].get(), "_iXRes"), "1024");

    // Cut both scenes' sizes to the root record: the main record still loads,
    // a plain root whose children are missing does not.
    Bytes bytes = Load("data/data.dtm");
    SceneArchiveFile::Header header;
    ASSERT_TRUE(SceneArchiveFile::ParseHeader(bytes, header));
    // The root header is 64 bytes, plus one property record: 2 + 2 length bytes, the 6-byte key
    // and the value "10" (2) for Menu, or "1024" (4) for Main, which gives 76 and 78.
    const size_t menuRecord = 64 + 4 + 6 + 2;
    const size_t mainRecord = 64 + 4 + 6 + 4;
    PutUint32(bytes, header.directoryOffset + 28, uint32_t(menuRecord));
    // Main is the second directory entry, so it is 32 bytes on; +28 is the size field.
    PutUint32(bytes, header.directoryOffset + 32 + 28, uint32_t(mainRecord));
    Save("data/data.dtm", bytes);
    ASSERT_TRUE(LoadSceneArchive());
    SceneObjectList cut;
    EXPECT_TRUE(LoadScene("Main", cut));
    EXPECT_EQ(cut.size(), 1u);
    cut.clear();
    // Menu's root still claims two children whose bytes now lie past the size, so the load fails
    // and adds nothing.
    EXPECT_FALSE(LoadScene("Menu", cut));
    EXPECT_TRUE(cut.empty());
}

TEST_F(SceneArchiveTest, PropertyLookupTakesTheFirstOfARepeatedKey)
{
    WriteArchive();
    ASSERT_TRUE(LoadSceneArchive());
    SceneObjectList list;
    ASSERT_TRUE(LoadScene("Menu", list));
    sObj* panel = FindObject(list, "panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->properties, (std::vector<sObj::Property>{{"k", "first"}, {"k", "second"}}));
    // Lookup is case-sensitive; an unknown key, an empty key and a null object all give "".
    EXPECT_EQ(GetProperty(panel, "k"), "first");
    EXPECT_EQ(GetProperty(panel, "K"), "");
    EXPECT_EQ(GetProperty(panel, ""), "");
    EXPECT_EQ(GetProperty(nullptr, "k"), "");
}

TEST_F(SceneArchiveTest, FindObjectAndIndexTakeTheFirstExactName)
{
    SceneObjectList list;
    // Plain objects built by hand; no archive is involved.
    for (const char* name : {"root", "btn", "btnHint", "btn"}) {
        list.push_back(std::make_unique<sObj>());
        list.back()->name = name;
    }
    EXPECT_EQ(FindObjectIndex(list, "btn"), 1);
    EXPECT_EQ(FindObject(list, "btn"), list[1].get());
    EXPECT_EQ(FindObjectIndex(list, "btnHint"), 2);
    EXPECT_EQ(FindObjectIndex(list, "btnH"), -1);
    EXPECT_EQ(FindObject(list, "bt"), nullptr);
    EXPECT_EQ(FindObjectIndex({}, "btn"), -1);
}

TEST_F(SceneArchiveTest, TextTableLookups)
{
    WriteArchive();
    ASSERT_TRUE(LoadSceneArchive());
    EXPECT_EQ(GetText("PLAY"), "Play");
    EXPECT_EQ(GetText("PLA"), "");
    EXPECT_EQ(GetText("MISSING"), "");
    // A present key with an empty value and a missing key give the same "".
    EXPECT_EQ(GetText("EMPTY"), "");

    // The last record cut short: the entries before it are read, it is not.
    texts.entries.push_back({"LAST", "text"});
    WriteArchive();
    Bytes bytes = Load("data/data.dtt");
    // One byte off the end lands in the LAST record.
    bytes.pop_back();
    Save("data/data.dtt", bytes);
    ASSERT_TRUE(LoadSceneArchive());
    EXPECT_EQ(GetText("PLAY"), "Play");
    EXPECT_EQ(GetText("LAST"), "");
}

TEST_F(SceneArchiveTest, Windows1251TextsAreReadAsUtf8)
{
    // Names, keys and texts are written as Windows-1251 bytes; the expectations below are their
    // UTF-8 forms, and 0x98, which has no character in that code page, comes back as U+FFFD.
    archive.scenes.push_back(Scene("\xCC\xE5\xED\xFE", Node("\xCA\xED\xEE\xEF\xEA\xE0", 3,
                                                            {{"_s\xC8\xEC\xFF", "\xC4\xE0 \x98"}})));
    archive.resources.entries = {Entry({{"key", "\xCA\xEB\xFE\xF7"}, {"path", "img/pic.png"}})};
    texts.entries.push_back({"\xD2\xE5\xEA\xF1\xF2", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!"});
    WriteArchive();
    WritePicture("img/pic.png", 2, 2);
    ASSERT_TRUE(LoadSceneArchive());

    EXPECT_EQ(GetText("Текст"), "Привет, мир!");
    EXPECT_TRUE(SceneExists("Меню"));
    SceneObjectList list;
    ASSERT_TRUE(LoadScene("Меню", list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name, "Кнопка");
    EXPECT_EQ(GetProperty(list[0].get(), "_sИмя"), "Да \uFFFD");
    EXPECT_NE(GetImageByKey("Ключ"), nullptr);
}

TEST_F(SceneArchiveTest, ResourceEntriesInheritThePreviousEntrysFields)
{
    // Each entry takes any field it omits from the entry before it. C keeps column 2 from B but
    // sets row 1; D then inherits row 1, and E inherits D's preload.
    archive.resources.entries = {
        Entry({{"key", "A"}, {"path", "img/a.png"}, {"preload", "1"}, {"column", "2"}, {"row", "3"}}),
        Entry({{"key", "B"}, {"path", "img/b.png"}}),                    // preload, column, row from A
        Entry({{"key", "C"}, {"path", "img/c.png"}, {"preload", "0"}, {"row", "1"}}),
        Entry({{"key", "D"}, {"path", "img/d.png"}, {"preload", ""}}),  // empty value: preloaded
        Entry({{"key", "E"}, {"path", "img/missing.png"}}),              // preload from D
        Entry({{"path", ""}}),                                           // key E again, no path
    };
    WriteArchive();
    for (const char* name : {"a", "b", "c", "d"})
        WritePicture(std::string("img/") + name + ".png", 4, 6);
    ASSERT_TRUE(LoadSceneArchive());

    std::vector<float> bar;
    SetSceneLoadingBar([&bar](float value) { bar.push_back(value); });
    // Each of the six entries moves the bar once, preloaded or not: 0.2 + 0.2 * i / 6 for i =
    // 1..6, ending at 0.4.
    PreloadImages(0.2f, 0.4f);
    ASSERT_EQ(bar.size(), 6u);
    for (size_t i = 0; i < bar.size(); ++i)
        EXPECT_NEAR(bar[i], 0.2f + 0.2f * float(i + 1) / 6.0f, 1e-5f);
    // The only failed preload is E's missing file.
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].text, "E - resource\n img/missing.png - not found");
    EXPECT_EQ(windows.boxes[0].caption, "Error");

    // With the files gone only what was preloaded is still there.
    fs::remove_all("img");
    for (const char* key : {"A", "B", "D"}) {
        Kiva::Image* image = GetImageByKey(key);
        ASSERT_NE(image, nullptr) << key;
        EXPECT_EQ(image->numCols, 2) << key;
        // D's row is 1, inherited from C.
        EXPECT_EQ(image->numRows, std::string(key) == "D" ? 1 : 3) << key;
        ReleaseImageByKey(key); // preloaded images stay
        EXPECT_EQ(GetImageByKey(key), image) << key;
    }
    // C was not preloaded, so it is read now; the file is gone, which shows the second box,
    // captioned with its path.
    EXPECT_EQ(GetImageByKey("C"), nullptr);
    ASSERT_EQ(windows.boxes.size(), 2u);
    EXPECT_EQ(windows.boxes[1].text, "Not Found Item!");
    EXPECT_EQ(windows.boxes[1].caption, "img/c.png");
}

TEST_F(SceneArchiveTest, ImagesLoadOnFirstUseAndReleaseWhenNotPreloaded)
{
    archive.resources.entries = {
        Entry({{"key", "PIC"}, {"path", "img/pic.jpg"}, {"column", "3"}}),  // the extension is not the file's
        Entry({{"key", "GONE"}, {"path", "img/gone.png"}}),
    };
    WriteArchive();
    WritePicture("img/pic.png", 6, 2);
    ASSERT_TRUE(LoadSceneArchive());

    EXPECT_EQ(GetImageByKey("NOKEY"), nullptr);
    EXPECT_TRUE(windows.boxes.empty()) << "an absent key shows no message";

    Kiva::Image* image = GetImageByKey("PIC");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 6);
    EXPECT_EQ(image->numCols, 3);
    // No entry ever sets a row, so none is inherited either.
    EXPECT_EQ(image->numRows, 0) << "row absent from every entry";
    auto* memory = dynamic_cast<Kiva::MemoryImage*>(image);
    ASSERT_NE(memory, nullptr);
    EXPECT_FALSE(memory->palette.empty()) << "two colours: kept in the 8-bit form";
    EXPECT_EQ(GetImageByKey("PIC"), image) << "loaded once";

    ReleaseImageByKey("PIC");
    ReleaseImageByKey("NOKEY");
    fs::remove("img/pic.png");
    // This failed reload shows the first box, which is why GONE's box is the second.
    EXPECT_EQ(GetImageByKey("PIC"), nullptr) << "released, and the file is gone";

    EXPECT_EQ(GetImageByKey("GONE"), nullptr);
    ASSERT_EQ(windows.boxes.size(), 2u);
    EXPECT_EQ(windows.boxes[1].text, "Not Found Item!");
    EXPECT_EQ(windows.boxes[1].caption, "img/gone.png");
    EXPECT_EQ(windows.boxes[1].type, uint32_t(Kiva::BoxOk));
}

TEST_F(SceneArchiveTest, ImagePathIsCutAtItsLastDot)
{
    archive.resources.entries = {
        Entry({{"key", "FOLDERDOT"}, {"path", "img.v2/pic"}}),  // cut at the folder's dot: "img"
        Entry({{"key", "NODOT"}, {"path", "plain"}}),            // passed on unchanged
        Entry({{"key", "BOTH"}, {"path", "dir.x/pic.tga"}}),     // "dir.x/pic"
    };
    WriteArchive();
    WritePicture("img.png", 3, 1);
    WritePicture("img.v2/pic.png", 5, 1);
    WritePicture("plain.png", 7, 1);
    WritePicture("dir.x/pic.png", 9, 1);
    ASSERT_TRUE(LoadSceneArchive());
    struct Case {
        const char* key;
        int32_t width;
    };
    for (const Case& c : {Case{"FOLDERDOT", 3}, Case{"NODOT", 7}, Case{"BOTH", 9}}) {
        Kiva::Image* image = GetImageByKey(c.key);
        ASSERT_NE(image, nullptr) << c.key;
        EXPECT_EQ(image->width, c.width) << c.key;
    }
}

TEST_F(SceneArchiveTest, FilesAreFoundBelowTheProgramFolderToo)
{
    // The working folder has no data/ folder, so the load can only succeed through
    // programDirectory.
    WriteArchive(app->programDirectory);
    EXPECT_TRUE(LoadSceneArchive());
    EXPECT_TRUE(SceneExists("Menu"));
    SceneObjectList list;
    EXPECT_TRUE(LoadScene("Menu", list));

    app->programDirectory = (instanceFolder / "elsewhere").string();
    UnloadSceneArchive();
    // After the unload, with the files found in neither place, the failed load leaves no tables,
    // so the scene is gone.
    EXPECT_FALSE(LoadSceneArchive());
    EXPECT_FALSE(SceneExists("Menu"));
}

TEST_F(SceneArchiveTest, BrokenTextFileFailsTheLoad)
{
    WriteArchive();
    const Bytes good = Load("data/data.dtt");
    Bytes wrongFirst = good;
    wrongFirst[8] = 17;
    // An empty file, the first 15 bytes, and the file with byte 8 changed.
    for (const Bytes& bytes : {Bytes{}, Bytes(good.begin(), good.begin() + 15), wrongFirst}) {
        Save("data/data.dtt", bytes);
        EXPECT_FALSE(LoadSceneArchive()) << bytes.size();
    }
    fs::remove("data/data.dtt");
    EXPECT_FALSE(LoadSceneArchive());
}

TEST_F(SceneArchiveTest, TruncatedOrCorruptArchiveFailsCleanly)
{
    WriteArchive();
    const Bytes good = Load("data/data.dtm");
    // Every cut loses part of the resource block (written last) at least.
    for (size_t size = 0; size < good.size(); size += 7) {
        Save("data/data.dtm", Bytes(good.begin(), good.begin() + std::ptrdiff_t(size)));
        EXPECT_FALSE(LoadSceneArchive()) << size;
    }
    SceneArchiveFile::Header header;
    ASSERT_TRUE(SceneArchiveFile::ParseHeader(good, header));
    Bytes hugeCount = good;
    // The directory count is at byte 16.
    PutUint32(hugeCount, 16, 0xFFFFFFFF);
    Save("data/data.dtm", hugeCount);
    EXPECT_FALSE(LoadSceneArchive());

    // The directory stays readable but a scene's bytes are not a whole tree:
    // a property length running past the scene.
    Bytes badScene = good;
    // The Menu scene starts right after the 28-byte header; past its 64-byte root header the key
    // length fills bytes +0 and +1 and the value length +2 and +3, so this sets the high byte of
    // "10"'s length 2, making 0xFF02.
    badScene[28 + 64 + 3] = 0xFF; // value length 0xFF02
    Save("data/data.dtm", badScene);
    // The header and directory are intact, so the archive loads and only the Menu scene fails.
    ASSERT_TRUE(LoadSceneArchive());
    SceneObjectList list;
    EXPECT_FALSE(LoadScene("Menu", list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(LoadScene("MenuX", list)) << "other scenes still load";

    // The file changing under the loaded directory: reads past the end fail.
    Save("data/data.dtm", Bytes(good.begin(), good.begin() + 40));
    list.clear();
    EXPECT_FALSE(LoadScene("MenuX", list));
    EXPECT_TRUE(list.empty());
}

TEST_F(SceneArchiveTest, FailedLoadKeepsTheTablesLoadedBefore)
{
    WriteArchive();
    ASSERT_TRUE(LoadSceneArchive());
    // A failure with either file missing leaves the tables loaded before in place.
    EXPECT_FALSE(LoadSceneArchiveFiles("data/none.dtm", "data/data.dtt"));
    EXPECT_FALSE(LoadSceneArchiveFiles("data/data.dtm", "data/none.dtt"));
    EXPECT_EQ(GetText("PLAY"), "Play");
    EXPECT_TRUE(SceneExists("Menu"));
    UnloadSceneArchive();
    EXPECT_EQ(GetText("PLAY"), "");
    EXPECT_FALSE(SceneExists("Menu"));
}

} // namespace
