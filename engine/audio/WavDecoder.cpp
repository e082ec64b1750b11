/*
 * Checks the "RIFF"/"WAVE" header, then walks the chunks in file order. "fmt " replaces the
 * format, "dep " records a source name and write time, "xor " sets a key byte, and other chunks
 * are skipped. The first "data" chunk ends the walk by returning its whole frames, unmasked when
 * the key is not zero. Format or key chunks placed after "data" are never read, so they take
 * effect only before it.
 */
#include "engine/audio/WavDecoder.h"

#include <cstring>

namespace Kiva {
namespace {

bool ReadTag(SoundFile& file, char (&tag)[4]) { return file.ReadExact(tag, 4); }
bool TagIs(const char (&tag)[4], const char* expected) { return std::memcmp(tag, expected, 4) == 0; }

// The "fmt " chunk: tag, channels, rate, bytes per second, block size, bits.
bool ReadFormat(SoundFile& file, AudioFormat& format)
{
    uint16_t tag = 0, channels = 0, blockSize = 0, bits = 0;
    uint32_t rate = 0, bytesPerSecond = 0;
    if (!file.ReadU16Le(tag) || !file.ReadU16Le(channels) || !file.ReadU32Le(rate) ||
        !file.ReadU32Le(bytesPerSecond) || !file.ReadU16Le(blockSize) || !file.ReadU16Le(bits))
        return false;
    // Only format tag 1 (PCM) is accepted, and the rate must fit in an int. Channels and bits are
    // checked later by IsPlayable, when "data" is reached.
    if (tag != 1 || rate > 0x7FFFFFFF)
        return false;
    format = {channels, int(rate), bits};
    return true;
}

// The "dep " chunk: name length, name, 64-bit last-write time; all inside the chunk.
bool ReadDependency(SoundFile& file, uint32_t chunkSize, DecodedSound::Dependency& dependency)
{
    uint16_t length = 0;
    // The 10 extra bytes are the 2-byte length and the 8-byte time, so a name that passes keeps
    // the name and time inside the chunk.
    if (!file.ReadU16Le(length) || uint64_t(length) + 10 > chunkSize)
        return false;
    dependency.name.resize(length);
    return file.ReadExact(dependency.name.data(), length) && file.ReadU64Le(dependency.writeTime);
}

} // namespace

std::optional<DecodedSound> WavDecoder::Decode(SoundFile& file)
{
    char tag[4];
    uint32_t riffSize = 0;
    if (!ReadTag(file, tag) || !TagIs(tag, "RIFF") || !file.ReadU32Le(riffSize) || !ReadTag(file, tag) ||
        !TagIs(tag, "WAVE"))
        return std::nullopt;

    DecodedSound sound;
    // This format is used when no "fmt " chunk comes before "data".
    sound.format = {1, 22050, 16};
    uint8_t key = 0;
    while (ReadTag(file, tag)) {
        uint32_t chunkSize = 0;
        if (!file.ReadU32Le(chunkSize))
            return std::nullopt;
        // Kept so the seek at the loop's end lands just past the chunk however much the branch
        // read, for example an "fmt " chunk longer than 16 bytes or the 1 byte read from "xor ".
        const int64_t chunkStart = file.Tell();
        if (TagIs(tag, "fmt ")) {
            if (!ReadFormat(file, sound.format))
                return std::nullopt;
        } else if (TagIs(tag, "dep ")) {
            DecodedSound::Dependency dependency;
            if (!ReadDependency(file, chunkSize, dependency))
                return std::nullopt;
            sound.dependency = std::move(dependency);
        } else if (TagIs(tag, "xor ")) {
            if (!file.ReadExact(&key, 1))
                return std::nullopt;
        } else if (TagIs(tag, "data")) {
            // The data must be playable, lie wholly inside the file and hold at least one frame.
            if (!sound.format.IsPlayable() || chunkSize > file.Remaining())
                return std::nullopt;
            // Only whole blocks are kept: for example, 1001 bytes with a block size of 4 keep
            // 1000.
            const uint32_t usable = chunkSize - chunkSize % sound.format.BlockSize();
            if (usable == 0)
                return std::nullopt;
            sound.samples.resize(usable);
            if (!file.ReadExact(sound.samples.data(), usable))
                return std::nullopt;
            // A key of 0 leaves the samples as read, which matches EncodePlain and a zero key
            // given to EncodeCached.
            if (key != 0)
                for (uint8_t& byte : sound.samples)
                    byte ^= key;
            return sound;
        }
        if (!file.Seek(chunkStart + int64_t(chunkSize), SoundFile::SeekFrom::Start))
            return std::nullopt;
    }
    return std::nullopt; // no "data" chunk
}

} // namespace Kiva
