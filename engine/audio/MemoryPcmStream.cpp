/*
 * Serves an owned decoded sound as a stream, copying bytes from a position kept on whole-frame
 * boundaries.
 */
#include "engine/audio/MemoryPcmStream.h"

#include <algorithm>
#include <cstring>

namespace Kiva {

int64_t MemoryPcmStream::Read(uint8_t* destination, size_t bytes)
{
    // With 4-byte frames, a request of 10 bytes copies at most 8. At the end, count is 0, which
    // signals end of stream.
    const size_t wanted = bytes - bytes % sound.format.BlockSize();
    const size_t count = std::min(wanted, sound.samples.size() - position);
    if (count > 0)
        std::memcpy(destination, sound.samples.data() + position, count);
    position += count;
    return int64_t(count);
}

bool MemoryPcmStream::SeekFrame(int64_t frame)
{
    if (frame < 0 || frame > sound.Frames())
        return false;
    position = size_t(frame) * sound.format.BlockSize();
    return true;
}

} // namespace Kiva
