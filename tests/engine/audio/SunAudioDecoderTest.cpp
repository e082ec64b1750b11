/*
 * Tests SunAudioDecoder on files built by Fixtures::SunFile. It checks mu-law expansion of single
 * codes, whole files in the mu-law and 8-bit linear encodings, and a declared size of 0xFFFFFFFF.
 * A table of malformed headers and data must each be refused. Decoded 16-bit samples are read back
 * as little-endian values by SampleAt.
 */
#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "engine/audio/MemorySoundFile.h"
#include "engine/audio/SunAudioDecoder.h"

namespace Kiva {
namespace {

std::optional<DecodedSound> Decode(const std::vector<uint8_t>& bytes)
{
    MemorySoundFile file(bytes);
    return SunAudioDecoder::Decode(file);
}

// index counts samples, not bytes; each sample takes two bytes.
int16_t SampleAt(const DecodedSound& sound, size_t index)
{
    return int16_t(sound.samples[index * 2] | sound.samples[index * 2 + 1] << 8);
}

TEST(SunAudioDecoderTest, MuLawCodesExpandByTheSegmentTable)
{
    struct Case { uint8_t code; int16_t sample; };
    const Case cases[] = {
        {0xFF, 0},           {0x7F, 0},           {0xF0, 4 * 30},      {0xEF, 4 * 4 * 8},
        {0xE0, 4 * 4 * 23},  {0xD0, 4 * 8 * 27},  {0xC0, 4 * 16 * 29}, {0xB0, 4 * 32 * 30},
        {0xA0, 4 * 1952},    {0x90, 4 * 3936},    {0x81, 4 * 7648},    {0x80, 4 * 7904},
        {0x00, -4 * 7904},   {0x70, -4 * 30},     {0x01, -4 * 7648},
    };
    // 0xFF and 0x7F both expand to zero, and 0x00 gives the negative of 0x80.
    for (const Case& c : cases)
        EXPECT_EQ(SunAudioDecoder::ExpandMuLaw(c.code), c.sample) << int(c.code);
    // Louder codes never give smaller magnitudes.
    for (int code = 0x81; code <= 0xFF; ++code)
        EXPECT_LE(SunAudioDecoder::ExpandMuLaw(uint8_t(code)), SunAudioDecoder::ExpandMuLaw(uint8_t(code - 1)));
}

TEST(SunAudioDecoderTest, MuLawFileBecomes16BitSamples)
{
    // Mu-law stereo: 4 bytes make 2 frames and expand to 8 bytes of 16-bit data.
    auto sound = Decode(Fixtures::SunFile(1, 8000, 2, {0x80, 0x00, 0xFF, 0xF0}, 4));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->format, (AudioFormat{2, 8000, 16}));
    ASSERT_EQ(sound->samples.size(), 8u);
    // 31616 is 4 * 7904, the value of code 0x80 in the table above; 0x00 gives its negative, 0xFF
    // gives 0 and 0xF0 gives 120.
    EXPECT_EQ(SampleAt(*sound, 0), 31616);
    EXPECT_EQ(SampleAt(*sound, 1), -31616);
    EXPECT_EQ(SampleAt(*sound, 2), 0);
    EXPECT_EQ(SampleAt(*sound, 3), 120);
}

TEST(SunAudioDecoderTest, LinearSignedBytesBecomeUnsigned8BitSamples)
{
    auto sound = Decode(Fixtures::SunFile(2, 11025, 1, {0x00, 0x7F, 0x80, 0xFF}, 4));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->format, (AudioFormat{1, 11025, 8}));
    // Adding 128 turns signed bytes into unsigned ones: 0x00 becomes 0x80, 0x7F becomes 0xFF, 0x80
    // (-128) becomes 0x00 and 0xFF (-1) becomes 0x7F.
    EXPECT_EQ(sound->samples, (std::vector<uint8_t>{0x80, 0xFF, 0x00, 0x7F}));
}

TEST(SunAudioDecoderTest, UnknownSizeReadsToTheEnd)
{
    // All 5 data bytes are read even though the header declares 0xFFFFFFFF bytes.
    auto sound = Decode(Fixtures::SunFile(2, 8000, 1, std::vector<uint8_t>(5, 0), 0xFFFFFFFF));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->samples.size(), 5u);
}

TEST(SunAudioDecoderTest, RefusesBadFiles)
{
    const std::vector<uint8_t> data(8, 0x10);
    auto badMagic = Fixtures::SunFile(1, 8000, 1, data, 8);
    badMagic[1] = 'S';
    auto offsetPastEnd = Fixtures::SunFile(1, 8000, 1, data, 8);
    // Byte 7 is the low byte of the big-endian header-size word, so the data offset becomes 200,
    // past the end of the 36-byte file.
    offsetPastEnd[7] = 200;
    struct Case { const char* what; std::vector<uint8_t> bytes; };
    // The cases include a declared size one byte larger than the data, a far larger declared size,
    // and a file with no data at all.
    const Case cases[] = {
        {"empty", {}},
        {"bad magic", badMagic},
        {"header cut off", std::vector<uint8_t>{'.', 's', 'n', 'd', 0, 0, 0}},
        {"encoding 3", Fixtures::SunFile(3, 8000, 1, data, 8)},
        {"zero channels", Fixtures::SunFile(1, 8000, 0, data, 8)},
        {"three channels", Fixtures::SunFile(1, 8000, 3, data, 8)},
        {"rate 0", Fixtures::SunFile(1, 0, 1, data, 8)},
        {"truncated data", Fixtures::SunFile(1, 8000, 1, data, 9)},
        {"huge declared size", Fixtures::SunFile(1, 8000, 1, data, 0x7FFFFFF0)},
        {"no data", Fixtures::SunFile(1, 8000, 1, {}, 0)},
        {"offset past the end", offsetPastEnd},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Decode(c.bytes)) << c.what;
}

} // namespace
} // namespace Kiva
