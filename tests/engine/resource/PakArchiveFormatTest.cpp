/*
 * Tests PakArchiveFormat by sending Build output and hand-made bytes through ReadDirectory. It
 * must give each entry's name, size, time and data offset, or fail with an empty list. The
 * hand-made archives show the layout: an 8-byte header, then per entry a flags byte, a name-length
 * byte, the name, a 4-byte size and an 8-byte time. A flags byte with bit 7 ends the list, and the
 * file data follows it.
 */
#include <gtest/gtest.h>

#include "engine/resource/PakArchiveFormat.h"

namespace Kiva {
namespace {

using Format = PakArchiveFormat;

std::vector<uint8_t> Build(const std::vector<Format::SourceFile>& files)
{
    std::vector<uint8_t> archive;
    EXPECT_TRUE(Format::Build(files, archive));
    return archive;
}

// Scrambled little-endian bytes as an archive stores them.
void Put(std::vector<uint8_t>& out, uint64_t value, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out.push_back(uint8_t(value >> (8 * i)) ^ Format::kKey);
}

std::vector<uint8_t> Header()
{
    std::vector<uint8_t> out;
    Put(out, Format::kMagic, 4);
    Put(out, Format::kVersion, 4);
    return out;
}

TEST(PakArchiveFormatTest, DirectoryGivesOffsetsAfterTheEndMarker)
{
    std::vector<uint8_t> archive =
        Build({{"a\\one.txt", 7, {1, 2, 3}}, {"two", 9, {}}, {"three.bin", 0x01D0000000000001, {4, 5}}});
    std::vector<Format::Entry> entries;
    ASSERT_TRUE(Format::ReadDirectory(archive.data(), archive.size(), entries));
    ASSERT_EQ(entries.size(), 3u);
    // The 3 + 0 + 2 = 5 data bytes sit at the end, with offsets running on from there. The empty
    // "two" leaves "three.bin" at that same +3.
    uint64_t dataStart = archive.size() - 5;
    EXPECT_EQ(entries[0].name, "a\\one.txt");
    EXPECT_EQ(entries[0].offset, dataStart);
    EXPECT_EQ(entries[0].size, 3u);
    EXPECT_EQ(entries[0].fileTime, 7u);
    EXPECT_EQ(entries[1].offset, dataStart + 3);
    EXPECT_EQ(entries[1].size, 0u);
    EXPECT_EQ(entries[2].offset, dataStart + 3);
    EXPECT_EQ(entries[2].fileTime, 0x01D0000000000001u);
    // Contents are scrambled too, so undoing the XOR gives the first byte, 4.
    EXPECT_EQ(archive[entries[2].offset] ^ Format::kKey, 4);
}

TEST(PakArchiveFormatTest, EndMarkerIsAnyFlagsByteWithBitSeven)
{
    std::vector<uint8_t> archive = Header();
    Put(archive, 0x7F, 1); // other bits are ignored: still an entry
    Put(archive, 1, 1);
    Put(archive, 'x', 1);
    Put(archive, 1, 4);
    Put(archive, 0, 8);
    // 0xC3 has bit 7 set, so it ends the directory. 'D' is the entry's single data byte, at the
    // last offset.
    Put(archive, 0xC3, 1);
    Put(archive, 'D', 1);
    std::vector<Format::Entry> entries;
    ASSERT_TRUE(Format::ReadDirectory(archive.data(), archive.size(), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].offset, archive.size() - 1);
}

TEST(PakArchiveFormatTest, BrokenDirectoriesAreRefused)
{
    std::vector<uint8_t> valid = Build({{"file", 0, {1, 2, 3, 4}}});
    std::vector<uint8_t> pastEnd = Header();
    Put(pastEnd, 0, 1);
    Put(pastEnd, 1, 1);
    Put(pastEnd, 'f', 1);
    // A declared size of 0xFFFFFFFF lies far beyond the buffer.
    Put(pastEnd, 0xFFFFFFFF, 4);
    Put(pastEnd, 0, 8);
    Put(pastEnd, 0x80, 1);
    std::vector<uint8_t> sumPastEnd = Build({{"a", 0, std::vector<uint8_t>(8)}, {"b", 0, std::vector<uint8_t>(8)}});
    // The two 8-byte entries need 16 data bytes, so after removing one byte the second entry's
    // range overruns by one.
    sumPastEnd.resize(sumPastEnd.size() - 1);
    std::vector<uint8_t> insideName = Header();
    Put(insideName, 0, 1);
    // The name claims 200 bytes, but only one follows.
    Put(insideName, 200, 1);
    Put(insideName, 'n', 1);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"only magic", std::vector<uint8_t>(valid.begin(), valid.begin() + 4)},
        {"content cut off", std::vector<uint8_t>(valid.begin(), valid.end() - 1)},
        {"entry cut inside its time", std::vector<uint8_t>(valid.begin(), valid.begin() + 16)},
        {"name past the end", insideName},
        {"size past the end", pastEnd},
        {"sizes add up past the end", sumPastEnd},
    };
    for (const Case& c : cases) {
        std::vector<Format::Entry> entries;
        EXPECT_FALSE(Format::ReadDirectory(c.bytes.data(), c.bytes.size(), entries)) << c.what;
        EXPECT_TRUE(entries.empty()) << c.what;
    }
}

TEST(PakArchiveFormatTest, DirectoryMayEndWithTheBytes)
{
    std::vector<uint8_t> archive = Header();
    Put(archive, 0, 1);
    Put(archive, 1, 1);
    Put(archive, 'e', 1);
    // With no end marker the directory runs to the buffer's end. The zero-size entry's offset then
    // equals the buffer size.
    Put(archive, 0, 4);
    Put(archive, 0, 8);
    std::vector<Format::Entry> entries;
    ASSERT_TRUE(Format::ReadDirectory(archive.data(), archive.size(), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].offset, archive.size());
}

TEST(PakArchiveFormatTest, BuildRefusesOverlongNames)
{
    std::vector<uint8_t> archive;
    EXPECT_TRUE(Format::Build({{std::string(255, 'a'), 0, {}}}, archive));
    // The name length is one byte, so 255 is the longest. The failed build also clears the archive
    // left by the first call.
    EXPECT_FALSE(Format::Build({{std::string(256, 'a'), 0, {}}}, archive));
    EXPECT_TRUE(archive.empty());
}

} // namespace
} // namespace Kiva
