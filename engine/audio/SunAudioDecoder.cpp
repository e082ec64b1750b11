/*
 * Parses a Sun audio header, which after the ".snd" tag holds big-endian data offset, size,
 * encoding, rate and channel count, then seeks to the data and builds a DecodedSound from it.
 * 8-bit linear samples stay 8-bit with their top bit flipped. Mu-law bytes are expanded one by one
 * through ExpandMuLaw into 16-bit little-endian samples. Every failed check or short read ends in
 * nullopt.
 */
#include "engine/audio/SunAudioDecoder.h"

#include <algorithm>
#include <cstring>

namespace Kiva {
namespace {

constexpr uint32_t MuLawEncoding = 1;
constexpr uint32_t Linear8Encoding = 2;
constexpr uint32_t UnknownSize = 0xFFFFFFFF; // data runs to the end of the file

// Magnitude of a mu-law code once its sign bit is set (v = 128..255).
int MuLawMagnitude(int v)
{
    // Each branch covers a run of codes with its own step, and the last code of a run gives the
    // smallest value: 255 gives 0, and 128 gives 40672 - 32768 = 7904.
    if (v >= 240) return 2 * (255 - v);
    if (v >= 224) return 4 * (247 - v);
    if (v >= 208) return 8 * (235 - v);
    if (v >= 192) return 16 * (221 - v);
    if (v >= 176) return 32 * (206 - v);
    if (v >= 160) return 12192 - 64 * v;
    if (v >= 144) return 22368 - 128 * v;
    return 40672 - 256 * v; // 128 continues the last segment's step of 256
}

} // namespace

int16_t SunAudioDecoder::ExpandMuLaw(uint8_t code)
{
    // Codes below 0x80 are negative, and setting the top bit makes both signs share one magnitude,
    // so 0x00 gives -4 * 7904 = -31616 and 0x7F and 0xFF both give 0.
    const int sign = code >= 0x80 ? 1 : -1;
    return int16_t(4 * sign * MuLawMagnitude(code | 0x80));
}

std::optional<DecodedSound> SunAudioDecoder::Decode(SoundFile& file)
{
    char magic[4];
    uint32_t offset = 0, size = 0, encoding = 0, rate = 0, channels = 0;
    if (!file.ReadExact(magic, 4) || std::memcmp(magic, ".snd", 4) != 0 || !file.ReadU32Be(offset) ||
        !file.ReadU32Be(size) || !file.ReadU32Be(encoding) || !file.ReadU32Be(rate) || !file.ReadU32Be(channels))
        return std::nullopt;
    if (encoding != MuLawEncoding && encoding != Linear8Encoding)
        return std::nullopt;
    if (rate == 0 || rate > 0x7FFFFFFF || (channels != 1 && channels != 2))
        return std::nullopt;
    if (!file.Seek(offset, SoundFile::SeekFrom::Start))
        return std::nullopt;
    // The declared size is checked against what is left after the data offset. An unknown size
    // takes the rest of the file, capped at 0x7FFFFFFF.
    const int64_t remaining = file.Remaining();
    if (size == UnknownSize)
        size = uint32_t(std::min<int64_t>(remaining, 0x7FFFFFFF));
    if (int64_t(size) > remaining)
        return std::nullopt;
    size -= size % channels; // whole frames only
    // For example, a stereo size of 7 becomes 6, and data shorter than one frame is rejected.
    if (size == 0)
        return std::nullopt;

    std::vector<uint8_t> codes(size);
    if (!file.ReadExact(codes.data(), size))
        return std::nullopt;
    DecodedSound sound;
    if (encoding == Linear8Encoding) {
        // Sun linear samples are signed; the device's 8-bit samples are unsigned.
        sound.format = {int(channels), int(rate), 8};
        for (uint8_t& code : codes)
            code ^= 0x80;
        sound.samples = std::move(codes);
        return sound;
    }
    sound.format = {int(channels), int(rate), 16};
    // Each mu-law code becomes two bytes, low byte first.
    sound.samples.resize(size_t(size) * 2);
    for (size_t i = 0; i < codes.size(); ++i) {
        const uint16_t sample = uint16_t(ExpandMuLaw(codes[i]));
        sound.samples[i * 2] = uint8_t(sample & 0xFF);
        sound.samples[i * 2 + 1] = uint8_t(sample >> 8);
    }
    return sound;
}

} // namespace Kiva
