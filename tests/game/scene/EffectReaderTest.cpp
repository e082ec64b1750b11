// Effect file bytes: a definition's defaults, header and size checks, texture keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/scene/EffectReader.h"

namespace {

// memcpy reads a float at any byte offset without alignment or aliasing trouble, in the host's
// byte order.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Same as FloatAt, but for a 32-bit integer.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(EffectReaderTest, NewDefinitionHasTheDefaultsAtTheirOffsets)
{
    const std::vector<uint8_t> file = EffectReader::Write({EmitterDefinition{}});
    // One definition writes 416 bytes: a 16-byte header followed by one 400-byte record.
    ASSERT_EQ(file.size(), 416u);
    // The record starts right after the header; the offsets below count from its first byte.
    const std::vector<uint8_t> record(file.begin() + 16, file.end());
    EXPECT_EQ(IntAt(record, 36), 0);             // flags
    EXPECT_FLOAT_EQ(FloatAt(record, 40), 5.0f);  // life
    EXPECT_FLOAT_EQ(FloatAt(record, 44), 1.0f);  // damping
    EXPECT_FLOAT_EQ(FloatAt(record, 56), 0.0f);  // midTime
    EXPECT_EQ(IntAt(record, 60), 0);             // repeats
    // The three key frames at 64, 88 and 112 each hold these six floats by default, 24 bytes per
    // frame.
    const float key[6] = {1, 0, 255, 255, 255, 255};
    for (size_t frame = 0; frame < 3; ++frame)
        for (size_t k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(FloatAt(record, 64 + frame * 24 + k * 4), key[k]) << frame << " " << k;
    EXPECT_FLOAT_EQ(FloatAt(record, 136), 0.0f); // emitterLife
    EXPECT_EQ(IntAt(record, 172), 0);            // rate
    // These are sample bytes that a default record leaves at zero, including its last byte at 399.
    for (size_t offset : {0u, 144u, 176u, 220u, 264u, 272u, 399u})
        EXPECT_EQ(record[offset], 0) << offset;
}

TEST(EffectReaderTest, WriteThenParseKeepsEveryByte)
{
    // Reserved bytes and fields get non-default values, so any byte that Parse or Write drops or
    // moves would change the rewritten file.
    EmitterDefinition a;
    a.reserved0[3] = 0x7F;
    a.particle.flags = 0x1F;
    a.emitter.rate = 250;
    a.emitter.reserved1[27] = 9;
    a.emitter.velocityShape.kind = ShapeRecord::kDisc;
    a.emitter.velocityShape.f[9] = 2.5f;
    std::strcpy(a.emitter.texture, "data\\effect\\spark.png");
    const uint32_t reserved[2] = {0x12345678, 42};
    // The two reserved words must come back from Parse alongside the records.
    const std::vector<uint8_t> file = EffectReader::Write({a, EmitterDefinition{}}, reserved);

    std::vector<EmitterDefinition> read;
    uint32_t readReserved[2] = {};
    ASSERT_TRUE(EffectReader::Parse(file.data(), file.size(), read, readReserved));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(readReserved[0], 0x12345678u);
    EXPECT_EQ(readReserved[1], 42u);
    // Writing out what was read must give the same bytes, reserved areas included.
    EXPECT_EQ(EffectReader::Write(read, readReserved), file);
}

TEST(EffectReaderTest, RefusesHeaderAndSizeMismatches)
{
    // Two records make 16 + 2 × 400 = 816 bytes; each case below damages a copy of this file.
    const std::vector<uint8_t> good = EffectReader::Write({EmitterDefinition{}, EmitterDefinition{}});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // 15 bytes is one short of the 16-byte header.
    cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 15)});
    cases.push_back({"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    // The header still counts two records, but only one follows.
    cases.push_back({"one record missing", std::vector<uint8_t>(good.begin(), good.end() - 400)});
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    // The size must match the count exactly, so one extra byte is refused too.
    cases.push_back({"trailing byte", longer});
    std::vector<uint8_t> badOffset = good;
    // Byte 8 holds where the first record starts, which must be 16.
    badOffset[8] = 20;
    cases.push_back({"first record not at 16", badOffset});
    std::vector<uint8_t> hugeCount = good;
    // Bytes 12 to 15 hold the record count; setting them all to 0xFF asks for far more records
    // than the file holds.
    hugeCount[12] = hugeCount[13] = hugeCount[14] = hugeCount[15] = 0xFF;
    cases.push_back({"count beyond the file", hugeCount});
    for (const Case& c : cases) {
        // Starting with three entries shows that a refused file leaves the output empty, not
        // stale.
        std::vector<EmitterDefinition> out(3);
        // A copy of exactly the size, so reading past it shows under the sanitizer.
        std::vector<uint8_t> exact(c.bytes);
        EXPECT_FALSE(EffectReader::Parse(exact.data(), exact.size(), out)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
    std::vector<EmitterDefinition> out;
    EXPECT_TRUE(EffectReader::Parse(good.data(), good.size(), out));
    EXPECT_EQ(out.size(), 2u);
    // No definitions gives a file of just the header, which parses to an empty list.
    const std::vector<uint8_t> none = EffectReader::Write({});
    EXPECT_TRUE(EffectReader::Parse(none.data(), none.size(), out));
    EXPECT_TRUE(out.empty());
}

TEST(EffectReaderTest, TextureKeyDropsFolderAndExtension)
{
    struct Case {
        std::string name;
        std::string key;
    };
    const Case cases[] = {
        {"data\\effect\\spark.png", "spark"},
        {"images\\\\glow.tga", "glow"},
        {"flare.jpg", "flare"},
        {"data/effect/smoke.png", "smoke"},
        {"dir\\abc", ""},
        {"", ""},
        {"dir\\", ""},
    };
    // Either slash works as the folder separator and a doubled one does no harm; a name ending in
    // a separator has no key, and dir\abc also gives an empty key.
    for (const Case& c : cases) {
        EmitterDefinition definition;
        std::strcpy(definition.emitter.texture, c.name.c_str());
        EXPECT_EQ(EffectReader::TextureKey(definition), c.key) << c.name;
    }
    EmitterDefinition unterminated;
    // A texture field with no terminating zero gives a 124-character key, so TextureKey stops
    // within the field instead of reading on past it.
    std::memset(unterminated.emitter.texture, 'a', sizeof unterminated.emitter.texture);
    EXPECT_EQ(EffectReader::TextureKey(unterminated), std::string(124, 'a'));
}

} // namespace
