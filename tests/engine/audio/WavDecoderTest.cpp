/*
 * Checks the WAV decoder in two ways: tones are encoded and read back, and RIFF files are built by
 * hand. PutU16, PutU32, Chunk and Fmt write little-endian fields and chunks, and a chunk's
 * declared size may differ from its body. Riff joins the chunks after a 12-byte header, and Decode
 * wraps the bytes in a MemorySoundFile for WavDecoder::Decode. The tests cover the cached form
 * with its "dep " and "xor " chunks, the defaults used when "fmt " is missing, skipped and ignored
 * chunks, trimming to whole frames, and a table of files that must be refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SoundFixtures.h"
#include "engine/audio/MemorySoundFile.h"
#include "engine/audio/WavDecoder.h"
#include "engine/audio/WavEncoder.h"

namespace Kiva {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits low byte first, and the uint8_t casts drop anything higher; 0x1234 gives
// 34 12.
void PutU16(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
// Writes the value as two little-endian halves, so 0x01020304 gives 04 03 02 01.
void PutU32(Bytes& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}
// declaredSize is written as given, even when it does not match body.size(); the refused-file
// cases use this to claim bytes that are not there.
Bytes Chunk(const char* tag, const Bytes& body, uint32_t declaredSize)
{
    Bytes out(tag, tag + 4);
    PutU32(out, declaredSize);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
Bytes Chunk(const char* tag, const Bytes& body) { return Chunk(tag, body, uint32_t(body.size())); }
// Builds the 16-byte format body: tag, channels, rate, byte rate, block align and bits. For 2
// channels at 8000 Hz and 16 bits, the byte rate is 32000 and the block align is 4.
Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    Bytes body;
    PutU16(body, tag);
    PutU16(body, channels);
    PutU32(body, rate);
    PutU32(body, rate * channels * bits / 8);
    PutU16(body, uint16_t(channels * bits / 8));
    PutU16(body, bits);
    return Chunk("fmt ", body);
}
// The RIFF size field at offsets 4 to 7 stays zero. The form type can be swapped so that the check
// on the WAVE tag can be tested.
Bytes Riff(std::initializer_list<Bytes> chunks, const char* wave = "WAVE")
{
    Bytes out(12, 0);
    std::memcpy(out.data(), "RIFF", 4);
    std::memcpy(out.data() + 8, wave, 4);
    for (const Bytes& chunk : chunks)
        out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

std::optional<DecodedSound> Decode(const Bytes& bytes)
{
    MemorySoundFile file(bytes);
    return WavDecoder::Decode(file);
}

TEST(WavDecoderTest, EncodedSoundsReadBackUnchanged)
{
    // The brace order is channels, rate, bits, matching how Fmt(1, 2, 8000, 8) is expected to
    // decode as {2, 8000, 8} below.
    const AudioFormat formats[] = {{1, 44100, 16}, {2, 22050, 16}, {1, 8000, 8}, {2, 11025, 8}, {2, 96000, 16}};
    for (const AudioFormat& format : formats) {
        SCOPED_TRACE(testing::Message() << format.channels << "ch " << format.sampleRate << "Hz " << format.bitsPerSample << "bit");
        const DecodedSound tone = Fixtures::Tone(format, 300);
        // Each tone is checked in its plain and its cached encoding. The cached bytes are masked
        // with key 0x5C, so they only match if the decoder undoes the mask.
        for (const Bytes& bytes : {WavEncoder::EncodePlain(tone), WavEncoder::EncodeCached(tone, "a/b.ogg", 1234, 0x5C)}) {
            auto sound = Decode(bytes);
            ASSERT_TRUE(sound);
            EXPECT_EQ(sound->format, format);
            EXPECT_EQ(sound->samples, tone.samples);
        }
    }
}

TEST(WavDecoderTest, CachedFileCarriesItsSourceAndMasksTheSamples)
{
    const DecodedSound tone = Fixtures::Tone({1, 22050, 16}, 50);
    const Bytes bytes = WavEncoder::EncodeCached(tone, "sounds/click.ogg", 0x0102030405060708ULL, 0x5C);
    // The raw data differs from the samples: every byte is combined with the key.
    const size_t dataStart = bytes.size() - tone.samples.size();
    EXPECT_EQ(bytes[dataStart], uint8_t(tone.samples[0] ^ 0x5C));
    auto sound = Decode(bytes);
    ASSERT_TRUE(sound && sound->dependency);
    EXPECT_EQ(sound->dependency->name, "sounds/click.ogg");
    EXPECT_EQ(sound->dependency->writeTime, 0x0102030405060708ULL);
}

TEST(WavDecoderTest, LayoutOfTheFileHeaderAndChunks)
{
    const DecodedSound tone = Fixtures::Tone({2, 44100, 16}, 10);
    const Bytes bytes = WavEncoder::EncodeCached(tone, "ab", 7, 0x11);
    // Offsets traced: the RIFF header ends at 12 and "fmt " (8 + 16) ends at 36. "dep " fills
    // 36..55: its size field is at 40, a two-byte name length at 44, the name at 46 and an 8-byte
    // write time at 48. "xor " fills 56..64, and "data" starts at 65 with its size at 69, so 73 +
    // 40 = 71 + 2 + 40.
    ASSERT_EQ(bytes.size(), 71u + 2 + 40);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // Only the two low bytes of the RIFF size are compared; it counts every byte after the 8-byte
    // RIFF header.
    EXPECT_EQ(bytes[4] | bytes[5] << 8, int(bytes.size() - 8));
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "dep ");
    EXPECT_EQ(bytes[40], 12); // n + 10
    EXPECT_EQ(std::string(bytes.begin() + 46, bytes.begin() + 48), "ab");
    EXPECT_EQ(bytes[48], 7);
    // The xor chunk's body is the single key byte at 64. No pad byte follows it, so "data" begins
    // at the odd offset 65.
    EXPECT_EQ(std::string(bytes.begin() + 56, bytes.begin() + 60), "xor ");
    EXPECT_EQ(bytes[64], 0x11);
    EXPECT_EQ(std::string(bytes.begin() + 65, bytes.begin() + 69), "data");
    EXPECT_EQ(bytes[69], 40);
}

TEST(WavDecoderTest, MissingFormatChunkMeansMono22050Of16Bits)
{
    // With the default of mono 16 bits a frame is 2 bytes, so 8 data bytes make 4 frames.
    auto sound = Decode(Riff({Chunk("data", Bytes(8, 1))}));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->format, (AudioFormat{1, 22050, 16}));
    EXPECT_EQ(sound->Frames(), 4);
}

TEST(WavDecoderTest, UnknownChunksAreSkippedAndChunksAfterDataIgnored)
{
    // The 7-byte LIST body has odd length and no pad byte, yet the fmt chunk after it must still
    // be found. The junk chunk after data must not change the result.
    auto sound = Decode(Riff({Chunk("LIST", Bytes(7, 'x')), Fmt(1, 2, 8000, 8), Chunk("data", Bytes(6, 9)),
                              Chunk("junk", Bytes(3, 0))}));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->format, (AudioFormat{2, 8000, 8}));
    EXPECT_EQ(sound->samples, Bytes(6, 9));
}

TEST(WavDecoderTest, DataIsCutToWholeFrames)
{
    // Block align is 4 (2 channels × 2 bytes), so 11 bytes hold two whole frames; 8 bytes are kept
    // and the last 3 dropped.
    auto sound = Decode(Riff({Fmt(1, 2, 8000, 16), Chunk("data", Bytes(11, 3))}));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->samples.size(), 8u);
}

TEST(WavDecoderTest, RefusesBadFiles)
{
    struct Case { const char* what; Bytes bytes; };
    // Each case must decode to nothing. "truncated data" declares 400 bytes where only 4 exist.
    // "less than a frame" has 3 bytes against a 4-byte block, so no frame is left. In the "dep "
    // case, the name length 200 runs past a 4-byte chunk.
    const Case cases[] = {
        {"empty", {}},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"not WAVE", Riff({Chunk("data", Bytes(4, 0))}, "AVI ")},
        {"format tag 3", Riff({Fmt(3, 1, 8000, 16), Chunk("data", Bytes(4, 0))})},
        {"no data chunk", Riff({Fmt(1, 1, 8000, 16)})},
        {"zero channels", Riff({Fmt(1, 0, 8000, 16), Chunk("data", Bytes(4, 0))})},
        {"three channels", Riff({Fmt(1, 3, 8000, 16), Chunk("data", Bytes(6, 0))})},
        {"24 bits", Riff({Fmt(1, 1, 8000, 24), Chunk("data", Bytes(6, 0))})},
        {"rate 0", Riff({Fmt(1, 1, 0, 16), Chunk("data", Bytes(4, 0))})},
        {"truncated data", Riff({Fmt(1, 1, 8000, 16), Chunk("data", Bytes(4, 0), 400)})},
        {"huge data size", Riff({Fmt(1, 1, 8000, 16), Chunk("data", Bytes(4, 0), 0xFFFFFFF0)})},
        {"less than a frame", Riff({Fmt(1, 2, 8000, 16), Chunk("data", Bytes(3, 0))})},
        {"truncated format", Riff({Chunk("fmt ", Bytes(6, 1))})},
        {"chunk size cut off", Riff({Bytes{'d', 'a', 't', 'a', 4}})},
        {"huge chunk before data", Riff({Chunk("LIST", Bytes(4, 0), 0xFFFFFFFF), Chunk("data", Bytes(4, 0))})},
        {"dep name longer than its chunk", Riff({Chunk("dep ", Bytes{200, 0, 'a', 'b'}), Chunk("data", Bytes(4, 0))})},
    };
    // The case name is streamed into the failure message so that the failing file can be told
    // apart.
    for (const Case& c : cases)
        EXPECT_FALSE(Decode(c.bytes)) << c.what;
}

} // namespace
} // namespace Kiva
