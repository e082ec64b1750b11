/*
 * Tests for a settings store that keeps typed values in an INI-style text file. Each test gets a
 * fresh temporary folder and builds a store on a path two levels inside it. It then writes values
 * or plants text, and checks the result through a second store or the raw file.
 * Backslash-separated names map to bracketed sections, as the expected file text shows. The tests
 * cover erasure, damaged lines, an unreadable path, helper files left by writes, an empty path, a
 * folder that cannot be created, and how the path follows the environment.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/SettingsStore.h"

namespace Kiva {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id plus a counter keeps each test's folder distinct, both within one run and
        // across parallel runs. SetUp creates nothing, so the "Product" folder exists only once
        // the store or WriteText makes it.
        folder = std::filesystem::temp_directory_path() /
                 ("kiva-settings-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        path = (folder / "Product" / "settings.ini").string();
    }
    // remove_all deletes the whole tree, including the directory that one test plants where the
    // file should be.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Packs n as four little-endian bytes, the layout a number value is compared against. For
    // example, 85 gives 0x55,0,0,0 and -2147483648 gives 0,0,0,0x80.
    static SettingsStore::Value Number(int32_t n)
    {
        std::string data;
        for (int i = 0; i < 4; ++i)
            data += char((uint32_t(n) >> (8 * i)) & 0xFF);
        return {SettingsStore::TypeNumber, data};
    }
    // Reads the whole file in binary mode, so raw bytes and "\n" line ends compare exactly.
    std::string FileText() const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Creates the parent folders first, because a plain ofstream does not create them. Writes
    // hand-made content for a store to parse.
    void WriteText(const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // inline static, so the counter keeps counting across every fixture instance in the process.
    static inline int counter = 0;
    std::filesystem::path folder;
    std::string path;
};

TEST_F(SettingsStoreTest, EveryValueTypeSurvivesTheFileInItsSection)
{
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += char(i);
    // Covers every byte value, quote, backslash and bracket characters, nested sections, an
    // unknown type number 77, and a number value that is not four bytes long.
    const std::pair<std::string, SettingsStore::Value> values[] = {
        {"MusicVolume", Number(85)},
        {"Negative", Number(-2147483647 - 1)},
        {"Name", {SettingsStore::TypeString, "a \"quoted\" \\ text=[x]; #\r\n"}},
        {"Test3D\\RuntimeError", {SettingsStore::TypeString, allBytes}},
        {"Deep\\Sub\\Key", {SettingsStore::TypeBinary, std::string("\0\1\2", 3)}},
        {"Odd name = [x]", {77, "typed"}},
        {"ShortNumber", {SettingsStore::TypeNumber, "\1\2"}}, // not 4 bytes: kept as bytes
    };
    SettingsStore store(path);
    for (const auto& [name, value] : values)
        ASSERT_TRUE(store.Write(name, value)) << name;

    // A second store on the same path proves the values come back from the file and not from the
    // first store's memory.
    SettingsStore reopened(path);
    for (const auto& [name, value] : values) {
        SettingsStore::Value read;
        ASSERT_TRUE(reopened.Read(name, read)) << name;
        EXPECT_EQ(read, value) << name;
    }
    SettingsStore::Value read;
    // A bare name is looked up at the top level, so it must not find the value stored under the
    // Test3D section.
    EXPECT_FALSE(reopened.Read("RuntimeError", read)); // lives in the sub-key only
    EXPECT_FALSE(reopened.Read("Test3D\\Missing", read));

    std::string text = FileText();
    // A four-byte number is written as decimal text after its type word. The first part of a
    // backslash name becomes a section header line.
    EXPECT_NE(text.find("MusicVolume=number 85\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Test3D]\nRuntimeError=string \""), std::string::npos) << text;
}

TEST_F(SettingsStoreTest, EraseRemovesOneValue)
{
    SettingsStore store(path);
    store.Write("A", Number(1));
    store.Write("Sub\\A", Number(2));
    store.Erase("A");
    store.Erase("Nothing\\Here");
    SettingsStore::Value v;
    EXPECT_FALSE(store.Read("A", v));
    EXPECT_TRUE(store.Read("Sub\\A", v));
}

TEST_F(SettingsStoreTest, GarbageLinesAreSkippedAndTheRestIsRead)
{
    // Each damaged line must be skipped on its own: a missing '=', trailing junk, a value past 32
    // bits, a bad string, an unknown type, and a header without its closing bracket. "Lost", which
    // follows the broken header, is found neither at the top level nor under "Broken". Spaces
    // around "Fine" and its value are trimmed.
    WriteText("Good=number 5\n"
              "no equals sign\n"
              "Bad=number 12abc\n"
              "Big=number 4294967296\n"
              "Str=string \"unterminated\n"
              "Esc=string \"bad \\q escape\"\n"
              "Kind=float 1.5\n"
              "[Broken\n"
              "Lost=number 1\n"
              "[Sub]\n"
              "  Fine = string \"ok\"  \n"
              "; comment\n");
    // Warnings go to stderr, so it is captured and its newlines counted below.
    testing::internal::CaptureStderr();
    SettingsStore store(path);
    SettingsStore::Value v;
    EXPECT_TRUE(store.Read("Good", v));
    EXPECT_EQ(v, Number(5));
    ASSERT_TRUE(store.Read("Sub\\Fine", v));
    EXPECT_EQ(v.data, "ok");
    for (const char* name : {"Bad", "Big", "Str", "Esc", "Kind", "Lost", "Broken\\Lost"})
        EXPECT_FALSE(store.Read(name, v)) << name;
    std::string err = testing::internal::GetCapturedStderr();
    // One line per reading of the damaged file.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 9);
}

// A directory at the file's path makes reading fail. The store must warn, return no values and
// leave the directory untouched.
TEST_F(SettingsStoreTest, AnUnreadableFileReadsAsNoValuesAndIsKeptUntilTheNextWrite)
{
    std::filesystem::create_directories(path); // a folder where the file should be
    testing::internal::CaptureStderr();
    SettingsStore store(path);
    SettingsStore::Value v;
    EXPECT_FALSE(store.Read("A", v));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// After two writes the folder must hold only settings.ini, so any helper file a write uses must be
// gone by the time Write returns.
TEST_F(SettingsStoreTest, WritesLeaveNoTemporaryFilesBehind)
{
    SettingsStore store(path);
    ASSERT_TRUE(store.Write("A", Number(1)));
    ASSERT_TRUE(store.Write("B", Number(2)));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsStoreTest, AnEmptyPathHoldsNothingAndRefusesWrites)
{
    SettingsStore store("");
    SettingsStore::Value v;
    EXPECT_FALSE(store.Write("A", Number(1)));
    EXPECT_FALSE(store.Read("A", v));
}

// A regular file sits where a parent folder is needed, so creating the folders fails and Write
// must return false.
TEST_F(SettingsStoreTest, AWriteIntoAnUncreatableFolderFails)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "file") << "x";
    SettingsStore store((folder / "file" / "settings.ini").string());
    EXPECT_FALSE(store.Write("A", Number(1)));
}

// An absolute XDG_CONFIG_HOME is used directly. A relative one falls back to HOME/.config, and an
// empty key yields an empty path. Both variables are saved and put back by hand.
TEST(SettingsStorePathTest, FollowsTheConfigHomeAndTheKey)
{
    std::string saved = std::getenv("XDG_CONFIG_HOME") != nullptr ? std::getenv("XDG_CONFIG_HOME") : "";
    std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(SettingsStore::PathFor("Game"), "/cfg/Game/settings.ini");
    EXPECT_EQ(SettingsStore::PathFor(""), "");
    setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(SettingsStore::PathFor("Game"), "/home/player/.config/Game/settings.ini");
    setenv("HOME", savedHome.c_str(), 1);
    if (saved.empty())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

} // namespace
} // namespace Kiva
