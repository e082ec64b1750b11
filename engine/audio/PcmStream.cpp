/*
 * Drains a stream into one DecodedSound in 64 KiB chunks, then checks the result against the
 * recorded length.
 */
#include "engine/audio/PcmStream.h"

#include <algorithm>

namespace Kiva {

std::optional<DecodedSound> PcmStream::DecodeAll(PcmStream& stream)
{
    DecodedSound sound;
    sound.format = stream.Format();
    if (!sound.format.IsPlayable())
        return std::nullopt;
    const int64_t block = sound.format.BlockSize();
    const int64_t total = stream.TotalFrames();
    // Reserve no more than a few seconds up front: a recorded length may lie.
    sound.samples.reserve(size_t(std::clamp<int64_t>(total, 0, 1 << 18) * block));
    constexpr size_t Chunk = 1 << 16;
    for (;;) {
        const size_t used = sound.samples.size();
        // Grows the buffer by one chunk, reads into the new tail, then shrinks it back to what was
        // written.
        sound.samples.resize(used + Chunk);
        const int64_t got = stream.Read(sound.samples.data() + used, Chunk);
        if (got < 0)
            return std::nullopt;
        sound.samples.resize(used + size_t(got));
        if (got == 0)
            break;
    }
    // Drops a trailing partial frame.
    sound.samples.resize(sound.samples.size() - sound.samples.size() % block);
    if (sound.samples.empty() || (total >= 0 && sound.Frames() != total))
        return std::nullopt;
    sound.samples.shrink_to_fit();
    return sound;
}

} // namespace Kiva
