/*
 * Checks the pak command end to end: a folder tree is built into an archive, listed, and extracted
 * back with its bytes and write times compared. Extraction must skip entry names that would land
 * outside the output folder, and SafeRelativePath is checked on its own against a table of names.
 * Usage mistakes must return 2 and failed inputs must return 1, each with text on the error
 * stream. Every call goes through Run, which empties both streams first, so each check sees only
 * the latest command's output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/platform/FileTimes.h"
#include "engine/resource/PakArchiveFormat.h"
#include "tests/engine/resource/TempFolder.h"
#include "tools/PakCommand.h"

namespace Kiva {
namespace {

namespace fs = std::filesystem;

class PakCommandTest : public ::testing::Test {
protected:
    // Clearing out and err first matters because several checks compare the whole of out.str() or
    // test err for emptiness after one specific call.
    int Run(const std::vector<std::string>& args)
    {
        out.str("");
        err.str("");
        return command.Run(args, out, err);
    }

    TempFolder folder;
    PakCommand command;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(PakCommandTest, BuildListExtractGivesTheSameFiles)
{
    // The 600 values i * 7 are truncated to uint8_t and wrap past 255 (i = 37 gives 259, stored as
    // 3), so many byte values appear.
    std::vector<uint8_t> binary;
    for (int i = 0; i < 600; ++i)
        binary.push_back(uint8_t(i * 7));
    // Forward slash names nested several levels deep, an empty file and CR LF text together check
    // that the archive keeps bytes and structure exactly.
    std::map<std::string, std::vector<uint8_t>> files = {
        {"data/images/ball.png", binary},
        {"data/data.xml", {'<', 'a', '/', '>', '\r', '\n'}},
        {"empty.txt", {}},
        {"data/sound/deep/x.ogg", {0xF7, 0x00, 0xFF}},
    };
    // Every input file gets the same write time, so the listing and each extracted file can be
    // checked against one value.
    uint64_t time = FileTimes::FromUnix(1500000000, 0);
    for (auto& [name, bytes] : files)
        ASSERT_TRUE(FileTimes::SetWriteTime(folder.Write("in/" + name, bytes), time));

    // The archive sits beside the input folder rather than inside it, so the build does not pack
    // it.
    std::string archive = folder / "out.pak";
    ASSERT_EQ(Run({"build", folder / "in", "-o", archive}), 0) << err.str();

    ASSERT_EQ(Run({"list", archive}), 0) << err.str();
    // Each listing line is name, size and write time separated by tabs, with backslash separators
    // and entries in name order.
    EXPECT_EQ(out.str(),
        "data\\data.xml\t6\t2017-07-14 02:40:00\n"
        "data\\images\\ball.png\t600\t2017-07-14 02:40:00\n"
        "data\\sound\\deep\\x.ogg\t3\t2017-07-14 02:40:00\n"
        "empty.txt\t0\t2017-07-14 02:40:00\n");

    // Extraction recreates the nested folders under back and restores each file's write time.
    ASSERT_EQ(Run({"extract", archive, "-o", folder / "back"}), 0) << err.str();
    for (auto& [name, bytes] : files) {
        std::string path = folder / ("back/" + name);
        EXPECT_EQ(TempFolder::Read(path), bytes) << name;
        // Starting from 0 means a failed GetWriteTime cannot leave a value that happens to equal
        // time.
        uint64_t extractedTime = 0;
        EXPECT_TRUE(FileTimes::GetWriteTime(path, extractedTime));
        EXPECT_EQ(extractedTime, time) << name;
    }
}

TEST_F(PakCommandTest, ExtractSkipsNamesThatLeaveTheFolder)
{
    // The archive is built with PakArchiveFormat directly, so it can hold names the build command
    // would not produce.
    std::vector<uint8_t> archive;
    ASSERT_TRUE(PakArchiveFormat::Build(
        {{"..\\escape.txt", 0, {'x'}}, {"ok\\kept.txt", 0, {'y'}}, {"\\root.txt", 0, {'z'}}}, archive));
    std::string path = folder.Write("bad.pak", archive);
    // Exit code 1 reports the skipped entry while the acceptable entry is still extracted.
    EXPECT_EQ(Run({"extract", path, "-o", folder / "out"}), 1);
    EXPECT_NE(err.str().find("..\\escape.txt"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "escape.txt"));
    EXPECT_EQ(TempFolder::Read(folder / "out/ok/kept.txt"), std::vector<uint8_t>{'y'});
}

TEST(PakCommandPathTest, SafeRelativePaths)
{
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"a\\b.txt", "a/b.txt"}, {"a/b", "a/b"},      {"..\\x", ""},    {"a\\..\\..\\x", ""}, {"a\\..\\x", ""},
        {"\\x", ""},             {"/x", ""},          {"c:\\x", ""},    {"", ""},             {"a\\\\b", ""},
        {"dir\\", ""},           {"..x\\y", "..x/y"},
    };
    // An empty result means rejected: any .. component (even a\..\x, which stays inside), a
    // leading separator, a drive prefix, an empty name or an empty component (a\\b, dir\). Either
    // separator is accepted and output uses '/', and "..x" is an ordinary name rather than a
    // parent step.
    for (const Case& c : cases)
        EXPECT_EQ(PakCommand::SafeRelativePath(c.name), c.path) << c.name;
}

TEST_F(PakCommandTest, UsageAndErrors)
{
    // Help succeeds and prints its usage text to out.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("pak build DIR -o FILE.pak"), std::string::npos);
    // Code 2 marks wrong usage (missing or extra operands, unknown verb); code 1 marks a command
    // that failed on its input (missing folder, missing or non-archive file).
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{}, 2},
        {{"build", "x"}, 2},
        {{"list"}, 2},
        {{"extract", "a", "b", "c"}, 2},
        {{"unknown"}, 2},
        {{"build", folder / "missing", "-o", folder / "x.pak"}, 1},
        {{"list", folder / "missing.pak"}, 1},
        {{"list", folder.Write("junk.pak", "not an archive")}, 1},
        {{"extract", folder / "junk.pak", "-o", folder / "o"}, 1},
    };
    // The table is fully built before the loop, so junk.pak already exists when the extract case
    // runs; every failing case must write an explanation to err.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), c.code) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_FALSE(err.str().empty());
    }
}

} // namespace
} // namespace Kiva
