// The text table codec: layout, exact rewrites, the header check and the
// handling of entries that run past the end of the file.
#include <gtest/gtest.h>

#include <vector>

#include "game/scene/SceneTextFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(SceneTextFileTest, WritesTheDocumentedLayoutAndReadsItBack)
{
    SceneTextFile file;
    file.reserved = {7, 0xABCDEF01};
    file.entries = {{"K", "text"}, {"", ""}, {"K", "\xCF\xF0\xE8"}};
    Bytes bytes;
    ASSERT_TRUE(file.Write(bytes));
    const Bytes expected = {7, 0, 0, 0, 0x01, 0xEF, 0xCD, 0xAB, 16, 0, 0, 0, 3, 0, 0, 0,
                            1, 0, 4, 0, 'K', 't', 'e', 'x', 't',
                            0, 0, 0, 0,
                            1, 0, 3, 0, 'K', 0xCF, 0xF0, 0xE8};
    EXPECT_EQ(bytes, expected);

    SceneTextFile parsed;
    ASSERT_TRUE(parsed.Parse(bytes));
    EXPECT_EQ(parsed.reserved, file.reserved);
    EXPECT_EQ(parsed.entries, file.entries);
    Bytes again;
    ASSERT_TRUE(parsed.Write(again));
    EXPECT_EQ(again, bytes);
}

TEST(SceneTextFileTest, HeaderMustBeCompleteWithFirstEntryAt16)
{
    SceneTextFile file;
    Bytes bytes;
    ASSERT_TRUE(file.Write(bytes));
    EXPECT_TRUE(file.Parse(bytes));
    EXPECT_FALSE(file.Parse({}));
    EXPECT_FALSE(file.Parse(std::span(bytes.data(), 15)));
    bytes[8] = 20;
    EXPECT_FALSE(file.Parse(bytes));
}

TEST(SceneTextFileTest, EntriesRunningPastTheEndAreLeftOut)
{
    SceneTextFile file;
    file.entries = {{"a", "1"}, {"b", std::string(1500, 'x')}}; // longer than 1023: read when it fits
    Bytes bytes;
    ASSERT_TRUE(file.Write(bytes));
    SceneTextFile parsed;
    ASSERT_TRUE(parsed.Parse(bytes));
    EXPECT_EQ(parsed.entries, file.entries);

    // Each cut inside the second record (which starts at 22) keeps the first one only.
    for (size_t cut : {size_t(22), size_t(23), size_t(25), size_t(26), size_t(27), bytes.size() - 1}) {
        ASSERT_TRUE(parsed.Parse(std::span(bytes.data(), cut))) << cut;
        ASSERT_EQ(parsed.entries.size(), 1u) << cut;
        EXPECT_EQ(parsed.entries[0], file.entries[0]);
    }
    // A count far beyond the records present reads what is there.
    bytes[15] = 0x7F;
    ASSERT_TRUE(parsed.Parse(bytes));
    EXPECT_EQ(parsed.entries, file.entries);
}

TEST(SceneTextFileTest, WriteRefusesTextsLongerThanTheLengthField)
{
    SceneTextFile file;
    file.entries = {{"k", std::string(65536, 'x')}};
    Bytes bytes;
    EXPECT_FALSE(file.Write(bytes));
}

} // namespace
