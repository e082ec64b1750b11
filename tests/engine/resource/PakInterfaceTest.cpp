/*
 * Tests the layer that serves files from mounted archives and falls back to the disk. Each archive
 * is built in memory with PakArchiveFormat::Build, written into a TempFolder, mounted with
 * AddPakFile, then read through FOpen, FRead, FGetC, FGetS, FSeek and the
 * FindFirst/FindNext/FindEnd calls. The fixture mounts one four-entry archive in SetUp, so every
 * TEST_F starts from those names. Some tests mount more archives on top, or switch the current
 * folder with CurrentFolder so that searches see no stray disk files. The last test checks the
 * free Pak* wrappers, both through a registered instance and with no instance at all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "engine/resource/PakAccess.h"
#include "engine/resource/PakArchiveFormat.h"
#include "engine/resource/PakInterface.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

// Copies each character into one byte with no terminator, so an entry's size is exactly the text
// length, for example 10 for "0123456789".
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Makes folder the current folder until the end of the scope.
class CurrentFolder {
public:
    // The previous folder is saved before switching, and the destructor restores it, so the change
    // is undone even when an ASSERT leaves the test early.
    explicit CurrentFolder(const std::string& folder) : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. On a failed
// build the test is marked failed and whatever bytes were built are returned.
std::vector<uint8_t> MakeArchive(const std::vector<PakArchiveFormat::SourceFile>& files)
{
    std::vector<uint8_t> archive;
    EXPECT_TRUE(PakArchiveFormat::Build(files, archive));
    return archive;
}

class PakInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each entry gives a name, a time value that the search later reports as the write and
        // creation time, and the contents. readme.txt holds 10 bytes, which the seek and read
        // tests rely on.
        archivePath = folder.Write("main.pak",
            MakeArchive({{"data\\images\\ball.png", 111, Bytes("BALL")},
                         {"data\\text.txt", 222, Bytes("line1\r\nline2\r\nend")},
                         {"data\\sub\\deep.png", 333, Bytes("DEEP!")},
                         {"readme.txt", 444, Bytes("0123456789")}}));
        ASSERT_TRUE(pak.AddPakFile(archivePath));
    }

    // Reads three bytes at a time so that reads cross chunk ends. For example "BALL" arrives as
    // "BAL" and then "L", and the loop stops when FRead returns 0.
    std::string ReadAll(PakFile* file)
    {
        std::string text;
        char buffer[3];
        int n = 0;
        while ((n = pak.FRead(buffer, 1, 3, file)) > 0)
            text.append(buffer, size_t(n));
        return text;
    }

    TempFolder folder;
    PakInterface pak;
    std::string archivePath;
};

TEST_F(PakInterfaceTest, NamesMatchWithoutRegardToCaseOrSlashes)
{
    // Every spelling must reach the same key: case is folded, '/' and '\' both separate, repeated
    // separators collapse, and ".." drops the component before it.
    for (const char* name : {"data\\images\\ball.png", "DATA/IMAGES/BALL.PNG", "data//images\\\\ball.png",
             "Data/sub/../images/ball.png", "data\\sub\\..\\images\\Ball.Png"}) {
        SCOPED_TRACE(name);
        PakFile* file = pak.FOpen(name, "rb");
        ASSERT_NE(file, nullptr);
        // A non-null entry shows the file came from the archive rather than from the disk.
        EXPECT_NE(file->entry, nullptr);
        EXPECT_EQ(ReadAll(file), "BALL");
        EXPECT_EQ(pak.FClose(file), 0);
    }
}

TEST(PakNormalizeTest, BuildsTheDirectoryKey)
{
    struct Case {
        const char* name;
        const char* key;
    } cases[] = {
        {"a/b\\c.png", "A\\B\\C.PNG"},
        {"a//b\\\\/c", "A\\B\\C"},
        {"a\\b\\..\\c", "A\\C"},
        {"a\\b\\c\\..\\..\\d", "A\\D"},
        {"b\\..\\c", "C"},
        {".\\x", ".\\X"},
        {"..\\x", "..\\X"},
        {"a\\..b", "A\\..B"},
        {"", ""},
    };
    // Traced cases: "a\b\c\..\..\d" drops c and then b, giving "A\D". A leading "." or ".." has
    // nothing before it to drop, so it stays. "..b" is an ordinary name, and the empty name stays
    // empty.
    for (const Case& c : cases)
        EXPECT_EQ(PakInterface::NormalizeName(c.name), c.key) << c.name;
    std::string current = std::filesystem::current_path().string();
    // A path under the current folder loses that prefix, so "<cwd>/Data/x.png" becomes
    // "DATA\X.PNG" and can match an archive name.
    EXPECT_EQ(PakInterface::NormalizeName(current + "/Data/x.png"), "DATA\\X.PNG");
}

TEST_F(PakInterfaceTest, OnlyReadModesUseTheArchive)
{
    // Any mode starting with 'r' or 'R' and followed by b, t or nothing is served from the
    // archive.
    for (const char* mode : {"r", "rb", "rt", "RB", "Rt"}) {
        PakFile* file = pak.FOpen("readme.txt", mode);
        ASSERT_NE(file, nullptr) << mode;
        EXPECT_NE(file->entry, nullptr) << mode;
        pak.FClose(file);
    }
    // Not on disk, so the other modes find nothing.
    for (const char* mode : {"r+", "rb+"}) {
        EXPECT_EQ(pak.FOpen("readme.txt", mode), nullptr) << mode;
    }
    // A name found neither in the archive nor on disk gives nullptr.
    EXPECT_EQ(pak.FOpen("missing.txt", "rb"), nullptr);
}

TEST_F(PakInterfaceTest, SeekClampsToTheEntry)
{
    // Each case first seeks to start with SEEK_SET, then applies offset from origin. The result is
    // held within 0..10, the size of readme.txt. For example, 4 - 9 from SEEK_CUR gives -5 and is
    // held at 0, and 5 past SEEK_END is held at 10. The INT32_MIN and INT32_MAX cases check that
    // the limits still hold at the int32 extremes.
    struct Case {
        int32_t start, offset;
        int origin;
        int32_t expected;
    } cases[] = {
        {0, -5, SEEK_SET, 0}, {0, 4, SEEK_SET, 4},  {0, 99, SEEK_SET, 10}, {4, 3, SEEK_CUR, 7},
        {4, -9, SEEK_CUR, 0}, {0, -3, SEEK_END, 7}, {0, 5, SEEK_END, 10},  {3, INT32_MIN, SEEK_CUR, 0},
        {3, INT32_MAX, SEEK_END, 10},
    };
    PakFile* file = pak.FOpen("readme.txt", "rb");
    ASSERT_NE(file, nullptr);
    for (const Case& c : cases) {
        pak.FSeek(file, c.start, SEEK_SET);
        // Seeking reports success even when the position had to be held at an end of the entry.
        EXPECT_EQ(pak.FSeek(file, c.offset, c.origin), 0);
        EXPECT_EQ(pak.FTell(file), c.expected) << c.start << " " << c.offset << " " << c.origin;
    }
    // An origin other than SEEK_SET, SEEK_CUR or SEEK_END is refused with -1.
    EXPECT_EQ(pak.FSeek(file, 0, 7), -1);
    pak.FClose(file);
}

TEST_F(PakInterfaceTest, ReadStopsAtTheEntryEnd)
{
    PakFile* file = pak.FOpen("readme.txt", "rb");
    ASSERT_NE(file, nullptr);
    char buffer[64] = {};
    // The return value counts whole elements: two elements of 4 bytes move the position to 8.
    EXPECT_EQ(pak.FRead(buffer, 4, 2, file), 2);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    EXPECT_EQ(pak.FEof(file), 0);
    // Two bytes are left: they are copied, but no whole element is read.
    EXPECT_EQ(pak.FRead(buffer, 4, 5, file), 0);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(pak.FTell(file), 10);
    // The end flag is set once a read reaches the entry's end, not before. At position 8 after the
    // first read it was still 0.
    EXPECT_NE(pak.FEof(file), 0);
    EXPECT_EQ(pak.FRead(buffer, 1, 5, file), 0);
    // With nothing left, or with an element size of 0, the count is 0; FGetC then returns -1.
    EXPECT_EQ(pak.FRead(buffer, 0, 5, file), 0);
    EXPECT_EQ(pak.FGetC(file), -1);
    pak.FClose(file);
}

TEST_F(PakInterfaceTest, CharactersSkipCarriageReturnsAndStepBack)
{
    // Mode "r" is text mode, so FGetC drops each '\r' of the "\r\n" pairs.
    PakFile* file = pak.FOpen("data/text.txt", "r");
    ASSERT_NE(file, nullptr);
    std::string text;
    for (int c; (c = pak.FGetC(file)) != -1;)
        text += char(c);
    EXPECT_EQ(text, "line1\nline2\nend");
    // UnGetC returns the character and steps the position back one byte; the byte read next still
    // comes from the entry.
    EXPECT_EQ(pak.UnGetC('x', file), 'x');
    EXPECT_EQ(pak.FGetC(file), 'd'); // the content is not changed
    pak.FSeek(file, 0, SEEK_SET);
    // At position 0 there is nothing to step back over, so the position stays 0 while the
    // character is still returned.
    EXPECT_EQ(pak.UnGetC('y', file), 'y');
    EXPECT_EQ(pak.FTell(file), 0);
    pak.FClose(file);
}

TEST_F(PakInterfaceTest, LinesEndInASingleLineFeed)
{
    PakFile* file = pak.FOpen("data/text.txt", "r");
    ASSERT_NE(file, nullptr);
    char line[64];
    std::vector<std::string> lines;
    // Each line keeps its '\n', and the last line, which has no terminator, is returned as it
    // stands.
    while (pak.FGetS(line, sizeof line, file) != nullptr)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"line1\n", "line2\n", "end"}));
    // A short buffer splits the line: at most length - 1 characters.
    pak.FSeek(file, 0, SEEK_SET);
    // A length of 4 leaves room for 3 characters and the terminator, so "line1\n" comes back in
    // two parts.
    EXPECT_STREQ(pak.FGetS(line, 4, file), "lin");
    EXPECT_STREQ(pak.FGetS(line, 4, file), "e1\n");
    // A length of 0 gives nullptr.
    EXPECT_EQ(pak.FGetS(line, 0, file), nullptr);
    pak.FClose(file);
}

TEST_F(PakInterfaceTest, DiskFilesAreReadAsTextWhenAsked)
{
    // The full disk path is not an archive name, so the file is opened from the disk and entry
    // stays null.
    std::string path = folder.Write("loose.txt", "a\r\nb\r\n");
    PakFile* file = pak.FOpen(path, "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->entry, nullptr);
    EXPECT_EQ(pak.FGetC(file), 'a');
    // Text mode folds "\r\n" into '\n' for disk files as well.
    EXPECT_EQ(pak.FGetC(file), '\n');
    char line[16];
    EXPECT_STREQ(pak.FGetS(line, sizeof line, file), "b\n");
    EXPECT_EQ(pak.FGetS(line, sizeof line, file), nullptr);
    EXPECT_NE(pak.FEof(file), 0);
    pak.FClose(file);

    file = pak.FOpen(path, "rb");
    ASSERT_NE(file, nullptr);
    char bytes[8];
    // Binary mode keeps all 6 bytes, "\r" included, and FRead returns the 6 whole elements it
    // found, not the 8 it was asked for.
    EXPECT_EQ(pak.FRead(bytes, 1, 8, file), 6);
    EXPECT_EQ(std::string(bytes, 3), "a\r\n");
    pak.FClose(file);

    // A backslash path names the same disk file.
    std::string windowsPath = path;
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    file = pak.FOpen(windowsPath, "rb");
    EXPECT_NE(file, nullptr);
    pak.FClose(file);
}

TEST_F(PakInterfaceTest, LaterArchivesReplaceEarlierNames)
{
    // "README.TXT" has the same key as the first archive's "readme.txt", so the archive mounted
    // later serves that name.
    std::string second = folder.Write("second.pak", MakeArchive({{"README.TXT", 5, Bytes("new")}}));
    ASSERT_TRUE(pak.AddPakFile(second));
    PakFile* file = pak.FOpen("readme.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "new");
    pak.FClose(file);
    file = pak.FOpen("data/text.txt", "rb");
    EXPECT_NE(file, nullptr); // names of the first archive stay
    pak.FClose(file);
}

TEST_F(PakInterfaceTest, BadArchivesAreRefused)
{
    std::vector<uint8_t> good = MakeArchive({{"a.txt", 1, Bytes("abc")}});
    std::vector<uint8_t> badMagic = good;
    // The first byte is changed for a bad magic value and the fifth for a bad version; the
    // truncated copy lacks its last byte.
    badMagic[0] ^= 1;
    std::vector<uint8_t> badVersion = good;
    badVersion[4] ^= 1;
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> empty;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"magic.pak", badMagic}, {"version.pak", badVersion}, {"short.pak", truncated}, {"empty.pak", empty}};
    for (const Case& c : cases)
        EXPECT_FALSE(pak.AddPakFile(folder.Write(c.name, c.bytes))) << c.name;
    EXPECT_FALSE(pak.AddPakFile(folder / "missing.pak"));
    EXPECT_FALSE(pak.AddPakFile(folder.Path())); // a folder
    // None of the refused archives left a name mounted.
    EXPECT_EQ(pak.FOpen("a.txt", "rb"), nullptr);
}

TEST_F(PakInterfaceTest, LongestNamesWork)
{
    // A name of 255 characters is built into an archive, mounted and opened by that name.
    std::string name(255, 'n');
    std::string path = folder.Write("long.pak", MakeArchive({{name, 1, Bytes("x")}}));
    ASSERT_TRUE(pak.AddPakFile(path));
    PakFile* file = pak.FOpen(name, "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pak.FGetC(file), 'x');
    pak.FClose(file);
}

// Walks the FindFirst, FindNext and FindEnd sequence. A null handle from FindFirst means no match,
// and FindEnd is then not called. Otherwise the record already holds the first match, and FindNext
// refills it until it returns false.
std::vector<std::string> FindAll(PakInterfaceBase& files, const std::string& pattern, std::vector<uint32_t>* attributes)
{
    std::vector<std::string> names;
    PakFindData record;
    PakFindHandle* handle = files.FindFirst(pattern, record);
    if (handle == nullptr)
        return names;
    do {
        names.push_back(record.fileName);
        if (attributes != nullptr)
            attributes->push_back(record.attributes);
    } while (files.FindNext(handle, record));
    EXPECT_TRUE(files.FindEnd(handle));
    return names;
}

TEST_F(PakInterfaceTest, FindListsArchiveMatchesInKeyOrder)
{
    std::vector<uint32_t> attributes;
    // The wildcard spans separators, so "data\*.png" finds both the images and the sub entries.
    // Only the last part of each name is reported, and archive files report attribute 0.
    EXPECT_EQ(FindAll(pak, "data\\*.png", &attributes), (std::vector<std::string>{"ball.png", "deep.png"}));
    EXPECT_EQ(attributes, (std::vector<uint32_t>{0, 0}));
    // The results follow key order: DATA\IMAGES\BALL.PNG, DATA\SUB\DEEP.PNG, DATA\TEXT.TXT,
    // because I < S < T.
    EXPECT_EQ(FindAll(pak, "DATA/*.*", nullptr), (std::vector<std::string>{"ball.png", "deep.png", "text.txt"}));
    EXPECT_EQ(FindAll(pak, "data\\i*", nullptr), (std::vector<std::string>{"ball.png"}));
    // No wildcard: no archive entry matches, and nothing is on disk.
    EXPECT_TRUE(FindAll(pak, "readme.txt", nullptr).empty());
    attributes.clear();
    EXPECT_EQ(FindAll(pak, "*\\ball.png", &attributes), (std::vector<std::string>{"ball.png"}));
    EXPECT_EQ(attributes, (std::vector<uint32_t>{PakFindData::kDirectory}));

    PakFindData record;
    PakFindHandle* handle = pak.FindFirst("readme*", record);
    ASSERT_NE(handle, nullptr);
    // sizeLow is the entry's size of 10, and both times are the 444 given when the archive was
    // built.
    EXPECT_EQ(record.sizeLow, 10u);
    EXPECT_EQ(record.lastWriteTime, 444u);
    EXPECT_EQ(record.creationTime, 444u);
    pak.FindEnd(handle);
}

TEST_F(PakInterfaceTest, FindContinuesOnDisk)
{
    folder.Write("disk/one.png", "1");
    folder.Write("disk/Two.PNG", "22");
    folder.Write("disk/three.txt", "3");
    std::filesystem::create_directory(folder / "disk/sub");
    std::string diskPattern = folder / "disk/*.png";
    // Disk listing order is not fixed, so the names are compared as a set. "Two.PNG" matches
    // "*.png" despite its case, and three.txt does not.
    std::vector<std::string> names = FindAll(pak, diskPattern, nullptr);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"one.png", "Two.PNG"}));

    std::vector<uint32_t> attributes;
    // A matching subfolder is reported with the kDirectory attribute.
    names = FindAll(pak, folder / "disk/s*", &attributes);
    EXPECT_EQ(names, (std::vector<std::string>{"sub"}));
    EXPECT_EQ(attributes, (std::vector<uint32_t>{PakFindData::kDirectory}));

    // Archive matches first, then the disk: a pattern matching both.
    CurrentFolder current(folder.Path());
    folder.Write("readme.txt.disk", "d");
    names = FindAll(pak, "readme*", nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"readme.txt", "readme.txt.disk"}));
    // A pattern in a folder that does not exist yields no names.
    EXPECT_EQ(FindAll(pak, folder / "nothing/*", nullptr), std::vector<std::string>{});
}

TEST_F(PakInterfaceTest, EmptyNamesEndTheSearch)
{
    // An archive entry may have an empty name, and that entry can still be found and opened.
    std::string path = folder.Write("empty.pak", MakeArchive({{"", 1, Bytes("e")}, {"z", 1, Bytes("z")}}));
    ASSERT_TRUE(pak.AddPakFile(path));
    TempFolder empty;
    CurrentFolder current(empty.Path());
    // The current folder is an empty TempFolder, so only archive names come back. The empty key
    // sorts before every other, and the two archives' names follow.
    std::vector<std::string> names = FindAll(pak, "*", nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"", "ball.png", "deep.png", "text.txt", "readme.txt", "z"}));
    PakFile* file = pak.FOpen("", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pak.FGetC(file), 'e');
    pak.FClose(file);
}

// Inputs the fuzzer found: mounting, reading and searching must end.
TEST(PakFuzzRegressionTest, SavedInputs)
{
    // Each saved input is a raw archive. It must mount, its directory must parse, and every entry
    // must open and yield no more than its size.
    for (const auto& item : std::filesystem::directory_iterator(KIVA_TEST_DATA_DIR "/fuzz/pak_directory")) {
        SCOPED_TRACE(item.path().filename().string());
        PakInterface pak;
        ASSERT_TRUE(pak.AddPakFile(item.path().string()));
        std::vector<PakArchiveFormat::Entry> entries;
        std::vector<uint8_t> bytes = TempFolder::Read(item.path().string());
        ASSERT_TRUE(PakArchiveFormat::ReadDirectory(bytes.data(), bytes.size(), entries));
        for (const PakArchiveFormat::Entry& entry : entries) {
            PakFile* file = pak.FOpen(entry.name, "rb");
            ASSERT_NE(file, nullptr);
            // The buffer is one byte longer than the entry, so reading past the entry's end would
            // show as a count above entry.size.
            std::vector<char> content(entry.size + 1);
            EXPECT_LE(pak.FRead(content.data(), 1, int(content.size()), file), int(entry.size));
            pak.FClose(file);
        }
        TempFolder empty;
        CurrentFolder current(empty.Path());
        // From an empty current folder, the search cannot list more names than the archive has
        // entries.
        EXPECT_LE(FindAll(pak, "*", nullptr).size(), entries.size());
    }
}

TEST(PakAccessTest, FirstInstanceIsRegistered)
{
    TempFolder folder;
    std::string path = folder.Write("only.pak", MakeArchive({{"packed.txt", 1, Bytes("in pak")}}));
    std::string loose = folder.Write("loose.txt", "on disk");
    {
        PakInterface first;
        PakInterface second;
        ASSERT_TRUE(first.AddPakFile(path));
        // Although two instances exist, the wrappers use the first one constructed.
        EXPECT_EQ(&GetPakInterface(), &first);
        PakFilePtr file(PakOpen("PACKED.TXT", "rb"));
        ASSERT_NE(file, nullptr);
        char text[16] = {};
        // Asking for 15 bytes yields only the 6 that the entry holds.
        EXPECT_EQ(PakRead(text, 1, 15, file.get()), 6);
        EXPECT_STREQ(text, "in pak");
    }
    // Without an instance the wrappers use the disk directly.
    EXPECT_EQ(PakOpen("packed.txt", "rb"), nullptr);
    PakFilePtr file(PakOpen(loose, "rb"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(PakGetC(file.get()), 'o');
    // The character stepped back over is read again, so FGetS then returns the whole "on disk"
    // text.
    EXPECT_EQ(PakUnGetC('o', file.get()), 'o');
    char line[16];
    EXPECT_STREQ(PakGetS(line, sizeof line, file.get()), "on disk");
    EXPECT_NE(PakEof(file.get()), 0);
    EXPECT_EQ(PakSeek(file.get(), 3, SEEK_SET), 0);
    EXPECT_EQ(PakTell(file.get()), 3);
}

} // namespace
} // namespace Kiva
