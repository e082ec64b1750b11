// Plays back a sound that is already decoded in memory as a stream (WAV music).
// Owns the decoded sound.
#pragma once

#include "engine/audio/PcmStream.h"

namespace Kiva {

class MemoryPcmStream : public PcmStream {
public:
    explicit MemoryPcmStream(DecodedSound sound) : sound(std::move(sound)) {}

    AudioFormat Format() const override { return sound.format; }
    int64_t TotalFrames() override { return sound.Frames(); }
    int64_t Read(uint8_t* destination, size_t bytes) override;
    bool SeekFrame(int64_t frame) override;

private:
    DecodedSound sound;
    size_t position = 0; // in bytes
};

} // namespace Kiva
