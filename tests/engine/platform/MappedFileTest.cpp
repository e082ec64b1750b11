/*
 * Tests MappedFile: mapping a whole file, moving ownership, closing, and refusing a missing path,
 * an empty file and a folder.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/platform/MappedFile.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

TEST(MappedFileTest, MapsTheWholeFile)
{
    TempFolder folder;
    std::string path = folder.Write("data.bin", "mapped bytes");
    MappedFile file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_EQ(file.Size(), 12u);
    EXPECT_EQ(std::memcmp(file.Data(), "mapped bytes", 12), 0);

    // The move leaves the source closed, so only one object holds the mapping.
    MappedFile moved(std::move(file));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    // Close resets Data to null and Size to zero.
    moved.Close();
    EXPECT_EQ(moved.Data(), nullptr);
    EXPECT_EQ(moved.Size(), 0u);
}

TEST(MappedFileTest, RefusesWhatCannotBeMapped)
{
    TempFolder folder;
    MappedFile file;
    EXPECT_FALSE(file.Open(folder / "missing"));
    EXPECT_FALSE(file.Open(folder.Write("empty", "")));
    EXPECT_FALSE(file.Open(folder.Path()));
    EXPECT_FALSE(file.IsOpen());
}

} // namespace
} // namespace Kiva
