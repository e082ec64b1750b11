/*
 * Checks FileTimes conversion from Unix seconds and nanoseconds and UTC formatting. It also checks
 * that a write time set on a file reads back unchanged, and that a missing file fails.
 */
#include <gtest/gtest.h>

#include "engine/platform/FileTimes.h"
#include "tests/engine/resource/TempFolder.h"

namespace Kiva {
namespace {

TEST(FileTimesTest, ConvertsFromUnixTime)
{
    EXPECT_EQ(FileTimes::FromUnix(0, 0), 116444736000000000u);
    // One second adds 10,000,000 units and 500 ns adds 5, so a unit is 100 ns.
    EXPECT_EQ(FileTimes::FromUnix(1, 500), 116444736010000005u);
    EXPECT_EQ(FileTimes::FromUnix(-FileTimes::kEpochDifference, 0), 0u);
    // Times before the file-time epoch clamp to 0 rather than wrapping.
    EXPECT_EQ(FileTimes::FromUnix(-FileTimes::kEpochDifference - 1, 0), 0u);
    EXPECT_EQ(FileTimes::FormatUtc(FileTimes::FromUnix(1500000000, 0)), "2017-07-14 02:40:00");
    EXPECT_EQ(FileTimes::FormatUtc(0), "1601-01-01 00:00:00");
}

TEST(FileTimesTest, SetThenGetGivesTheSameTime)
{
    TempFolder folder;
    std::string path = folder.Write("f.txt", "x");
    // 123456700 ns is a whole number of 100 ns units, so an exact round trip is possible.
    uint64_t time = FileTimes::FromUnix(1500000000, 123456700);
    ASSERT_TRUE(FileTimes::SetWriteTime(path, time));
    uint64_t read = 0;
    ASSERT_TRUE(FileTimes::GetWriteTime(path, read));
    EXPECT_EQ(read, time);
    EXPECT_FALSE(FileTimes::GetWriteTime(folder / "missing", read));
    EXPECT_FALSE(FileTimes::SetWriteTime(folder / "missing", time));
}

} // namespace
} // namespace Kiva
