/*
 * Builds fixed-width integer reads on top of the virtual Read. Each one reads its bytes in a
 * single exact call and assembles them in little- or big-endian order, leaving the output
 * untouched when the file ends first.
 */
#include "engine/audio/SoundFile.h"

#include <algorithm>

namespace Kiva {
namespace {

template <size_t N>
bool ReadBytes(SoundFile& file, uint8_t (&bytes)[N])
{
    return file.ReadExact(bytes, N);
}

} // namespace

bool SoundFile::ReadU16Le(uint16_t& value)
{
    uint8_t b[2];
    if (!ReadBytes(*this, b))
        return false;
    // Bytes 01 02 give 0x0201.
    value = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool SoundFile::ReadU32Le(uint32_t& value)
{
    uint8_t b[4];
    if (!ReadBytes(*this, b))
        return false;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool SoundFile::ReadU64Le(uint64_t& value)
{
    uint32_t low = 0;
    uint32_t high = 0;
    if (!ReadU32Le(low) || !ReadU32Le(high))
        return false;
    // The low 32-bit word comes first, so the eight bytes form one little-endian value.
    value = uint64_t(high) << 32 | low;
    return true;
}

bool SoundFile::ReadU32Be(uint32_t& value)
{
    uint8_t b[4];
    if (!ReadBytes(*this, b))
        return false;
    value = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    return true;
}

// Clamped so that a position past the end gives 0, not a negative count.
int64_t SoundFile::Remaining() { return std::max<int64_t>(0, Size() - Tell()); }

} // namespace Kiva
