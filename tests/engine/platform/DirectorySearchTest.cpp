/*
 * Tests DirectorySearch on a temporary folder. Search opens a pattern and drains Next into a map
 * by name. The cases compare the matched names, then check size, folder flag and write time, and
 * that a missing folder fails both Open and Next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/platform/DirectorySearch.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

std::map<std::string, DirectorySearch::Entry> Search(const std::string& folder, const std::string& pattern)
{
    std::map<std::string, DirectorySearch::Entry> found;
    DirectorySearch search;
    EXPECT_TRUE(search.Open(folder, pattern));
    DirectorySearch::Entry entry;
    while (search.Next(entry))
        found[entry.name] = entry;
    return found;
}

TEST(DirectorySearchTest, MatchesNamesWithoutRegardToCase)
{
    TempFolder folder;
    folder.Write("a.png", "12345");
    folder.Write("B.PNG", "1");
    folder.Write("c.txt", "1");
    folder.Write("noext", "1");
    std::filesystem::create_directory(folder / "dir.png");

    // std::map orders names bytewise, so "B.PNG" sorts before "a.png". "*.png" also matches the
    // folder, and "*.*" matches a name with no dot.
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*.png", {"B.PNG", "a.png", "dir.png"}},
        {"*.*", {"B.PNG", "a.png", "c.txt", "dir.png", "noext"}},
        {"?.txt", {"c.txt"}},
        {"NOEXT", {"noext"}},
        {"*.gif", {}},
    };
    for (const Case& c : cases) {
        auto found = Search(folder.Path(), c.pattern);
        std::vector<std::string> names;
        for (auto& [name, entry] : found)
            names.push_back(name);
        EXPECT_EQ(names, c.names) << c.pattern;
    }
    auto found = Search(folder.Path(), "*");
    EXPECT_EQ(found["a.png"].size, 5u);
    EXPECT_FALSE(found["a.png"].isDirectory);
    EXPECT_TRUE(found["dir.png"].isDirectory);
    // FileTimesTest shows this value is FromUnix(0, 0), so a fresh file's time must be later than
    // the Unix epoch.
    EXPECT_GT(found["a.png"].writeTime, 116444736000000000u);
}

TEST(DirectorySearchTest, MissingFolderFails)
{
    TempFolder folder;
    DirectorySearch search;
    EXPECT_FALSE(search.Open(folder / "none", "*"));
    DirectorySearch::Entry entry;
    EXPECT_FALSE(search.Next(entry));
}

} // namespace
} // namespace Kiva
