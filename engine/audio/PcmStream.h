// A decoder that delivers PCM frames bit by bit, for music streamed while it
// plays and for sounds decoded whole. Implemented per format (Ogg Vorbis, MP3,
// tracker modules, data in memory). Knows nothing about devices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/audio/DecodedSound.h"
#include "engine/platform/AudioFormat.h"

namespace Kiva {

class PcmStream {
public:
    virtual ~PcmStream() = default;

    virtual AudioFormat Format() const = 0;
    // Exact length in frames when the format records it, else -1.
    virtual int64_t TotalFrames() = 0;
    // Decodes up to bytes (rounded down to whole frames) into destination;
    // returns the bytes written, 0 at the end, negative on a decoding error.
    virtual int64_t Read(uint8_t* destination, size_t bytes) = 0;
    // Moves to a frame; 0 rewinds.
    virtual bool SeekFrame(int64_t frame) = 0;
    // Tracker modules: moves to the start of an order and returns the frame it
    // lies at; -1 for other formats or an order that does not exist.
    virtual int64_t SeekOrder(int /*order*/) { return -1; }
    // Tracker modules: output amplification, 0.5 = the module's own level.
    virtual void SetAmplification(double /*amount*/) {}
    virtual bool IsModule() const { return false; }

    // Decodes the rest of the stream into memory. Nullopt on a decoding error,
    // when nothing was decoded, or when a recorded length was not reached.
    static std::optional<DecodedSound> DecodeAll(PcmStream& stream);
};

} // namespace Kiva
