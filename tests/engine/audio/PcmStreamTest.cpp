/*
 * Tests the PCM streams that decode Ogg Vorbis, MP3 and tracker modules or serve samples from
 * memory, using bytes built by the fixtures and served through in-memory sound files. Each stream
 * is opened, checked for its reported format and length, then drained with PcmStream::DecodeAll or
 * read and seeked directly. Each opener is also given empty or malformed bytes and must return
 * null. PeakOf measures the loudest 16-bit sample so decoded audio can be compared with the
 * half-scale signals the fixtures write.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SoundFixtures.h"
#include "engine/audio/MemoryPcmStream.h"
#include "engine/audio/MemorySoundFile.h"
#include "engine/audio/ModuleStream.h"
#include "engine/audio/Mp3Stream.h"
#include "engine/audio/OggStream.h"

namespace Kiva {
namespace {

// Wraps a byte vector as an owning SoundFile, the form the Ogg and MP3 openers take;
// ModuleStream::Open instead takes a file by reference.
std::unique_ptr<SoundFile> InMemory(const std::vector<uint8_t>& bytes) { return std::make_unique<MemorySoundFile>(bytes); }

// Reads the samples as little-endian 16-bit pairs and returns the largest magnitude divided by
// 32768, so full scale is 1.0 and the fixtures' half-scale signals give about 0.5; it assumes
// 16-bit data.
float PeakOf(const DecodedSound& sound)
{
    int peak = 0;
    // The i + 1 bound skips a trailing odd byte instead of reading past the end.
    for (size_t i = 0; i + 1 < sound.samples.size(); i += 2)
        peak = std::max(peak, std::abs(int(int16_t(sound.samples[i] | sound.samples[i + 1] << 8))));
    return float(peak) / 32768.0f;
}

TEST(OggStreamTest, DecodesEveryFrameOfATable)
{
    struct Case { int channels, rate, frames; };
    // Covers mono and stereo at three rates; 5000 and 12345 are not multiples of the fixture's
    // 1024-frame encoding chunk, and 100 is shorter than one chunk.
    const Case cases[] = {{1, 22050, 5000}, {2, 44100, 12345}, {1, 8000, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.rate << "Hz " << c.frames);
        auto stream = OggStream::Open(InMemory(Fixtures::OggFile(c.channels, c.rate, c.frames)));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->Format(), (AudioFormat{c.channels, c.rate, 16}));
        EXPECT_EQ(stream->TotalFrames(), c.frames);
        auto sound = PcmStream::DecodeAll(*stream);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->Frames(), c.frames);
        // OggFile writes a sine of amplitude 0.5; the 0.1 tolerance allows for lossy encoding.
        EXPECT_NEAR(PeakOf(*sound), 0.5f, 0.1f);
    }
}

TEST(OggStreamTest, SeekingBackRepeatsTheSameFrames)
{
    auto stream = OggStream::Open(InMemory(Fixtures::OggFile(1, 22050, 4000)));
    ASSERT_NE(stream, nullptr);
    // 512 bytes are 256 frames of mono 16-bit audio.
    std::vector<uint8_t> first(512), again(512);
    ASSERT_TRUE(stream->SeekFrame(1000));
    ASSERT_EQ(stream->Read(first.data(), first.size()), 512);
    ASSERT_TRUE(stream->SeekFrame(1000));
    ASSERT_EQ(stream->Read(again.data(), again.size()), 512);
    // Equal bytes show that seeking resets the decoder rather than continuing from where the first
    // read stopped.
    EXPECT_EQ(first, again);
}

TEST(OggStreamTest, RefusesWhatIsNotOggVorbis)
{
    auto ogg = Fixtures::OggFile(1, 22050, 1000);
    // The first 20 bytes of a valid file: a stream that starts correctly but is cut off.
    std::vector<uint8_t> headerOnly(ogg.begin(), ogg.begin() + 20);
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 7 + 3);
    // Empty, truncated and patterned bytes must each be refused.
    for (const auto& bytes : {std::vector<uint8_t>{}, headerOnly, garbage})
        EXPECT_EQ(OggStream::Open(InMemory(bytes)), nullptr);
    EXPECT_EQ(OggStream::Open(nullptr), nullptr);
}

TEST(Mp3StreamTest, DecodesEveryFrame)
{
    auto stream = Mp3Stream::Open(InMemory(Fixtures::Mp3File(20)));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Format(), (AudioFormat{2, 44100, 16}));
    auto sound = PcmStream::DecodeAll(*stream);
    ASSERT_TRUE(sound);
    // Each MP3 frame holds 1152 sample frames, so 20 MP3 frames give 23040.
    EXPECT_EQ(sound->Frames(), 20 * 1152);
    // The fixture frames are silent, so the peak is exactly zero.
    EXPECT_EQ(PeakOf(*sound), 0.0f);
    ASSERT_TRUE(stream->SeekFrame(1152 * 5));
    // After seeking to the start of the sixth MP3 frame, DecodeAll gets only the remaining 15
    // frames, so it decodes from the current position rather than rewinding.
    EXPECT_EQ(PcmStream::DecodeAll(*stream)->Frames(), 15 * 1152);
}

TEST(Mp3StreamTest, RefusesWhatIsNotMp3)
{
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 13 + 1);
    EXPECT_EQ(Mp3Stream::Open(InMemory(garbage)), nullptr);
    EXPECT_EQ(Mp3Stream::Open(InMemory({})), nullptr);
}

TEST(ModuleStreamTest, RendersAndSeeksByOrder)
{
    MemorySoundFile file(Fixtures::ModFile(4));
    auto stream = ModuleStream::Open(file);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsModule());
    EXPECT_EQ(stream->Format(), (AudioFormat{2, 44100, 16}));
    // 16384 bytes are 4096 frames of stereo 16-bit audio.
    std::vector<uint8_t> block(4096 * 4);
    ASSERT_EQ(stream->Read(block.data(), block.size()), int64_t(block.size()));
    // Wraps the rendered bytes in a DecodedSound with no dependency so PeakOf can measure them.
    DecodedSound rendered{stream->Format(), block, std::nullopt};
    EXPECT_GT(PeakOf(rendered), 0.01f);
    const int64_t second = stream->SeekOrder(1);
    const int64_t third = stream->SeekOrder(2);
    EXPECT_GT(second, 0);
    // Every pattern of the fixture has the same length, so order 2 should start at about twice the
    // position of order 1; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(double(third), 2.0 * double(second), 2.0);
    // A four-order module has orders 0 to 3, so order 4 and negative orders return -1.
    EXPECT_EQ(stream->SeekOrder(4), -1);
    EXPECT_EQ(stream->SeekOrder(-1), -1);
}

TEST(ModuleStreamTest, RefusesWhatIsNotAModule)
{
    std::vector<uint8_t> text(300, 'a');
    MemorySoundFile file(text);
    EXPECT_EQ(ModuleStream::Open(file), nullptr);
    MemorySoundFile empty(std::vector<uint8_t>{});
    EXPECT_EQ(ModuleStream::Open(empty), nullptr);
}

TEST(MemoryPcmStreamTest, ReadsWholeFramesAndSeeks)
{
    // Stereo 16-bit makes 4 bytes per frame, so 10 frames are 40 bytes.
    MemoryPcmStream stream(Fixtures::Tone({2, 8000, 16}, 10));
    std::vector<uint8_t> out(64);
    // Reads round down to whole frames: 7 bytes hold only one 4-byte frame.
    EXPECT_EQ(stream.Read(out.data(), 7), 4); // one frame fits
    // The remaining 9 frames are 36 bytes, less than the 64 asked for.
    EXPECT_EQ(stream.Read(out.data(), 64), 36);
    EXPECT_EQ(stream.Read(out.data(), 64), 0);
    // Frame 9 is the last frame, so the next read returns a single 4-byte frame.
    EXPECT_TRUE(stream.SeekFrame(9));
    EXPECT_EQ(stream.Read(out.data(), 64), 4);
    // Frame 11 lies beyond the 10-frame end and is refused.
    EXPECT_FALSE(stream.SeekFrame(11));
}

TEST(PcmStreamTest, DecodeAllFailsWhenTheRecordedLengthIsNotReached)
{
    // Claims 1000 frames while holding only 10, so DecodeAll must compare the frames it got with
    // TotalFrames.
    class ShortStream : public MemoryPcmStream {
    public:
        using MemoryPcmStream::MemoryPcmStream;
        int64_t TotalFrames() override { return 1000; }
    };
    ShortStream stream(Fixtures::Tone({1, 8000, 16}, 10));
    EXPECT_FALSE(PcmStream::DecodeAll(stream));
    // The same data with its true length decodes, so the failure above comes only from the length
    // mismatch.
    MemoryPcmStream whole(Fixtures::Tone({1, 8000, 16}, 10));
    EXPECT_TRUE(PcmStream::DecodeAll(whole));
}

} // namespace
} // namespace Kiva
