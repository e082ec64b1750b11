// Decodes Ogg Vorbis into 16-bit signed little-endian frames through
// vorbisfile's callback interface over a SoundFile (read, seek, close, tell).
// Mono and stereo streams only.
#pragma once

#include <memory>

#include "engine/audio/PcmStream.h"
#include "engine/audio/SoundFile.h"

namespace Kiva {

class OggStream : public PcmStream {
public:
    // Null when the file is not a playable Ogg Vorbis stream.
    static std::unique_ptr<OggStream> Open(std::unique_ptr<SoundFile> file);
    ~OggStream() override;
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    AudioFormat Format() const override { return format; }
    int64_t TotalFrames() override;
    int64_t Read(uint8_t* destination, size_t bytes) override;
    bool SeekFrame(int64_t frame) override;

private:
    struct Decoder;
    OggStream(std::unique_ptr<SoundFile> file, std::unique_ptr<Decoder> decoder, AudioFormat format);

    std::unique_ptr<SoundFile> file;
    std::unique_ptr<Decoder> decoder;
    AudioFormat format;
};

} // namespace Kiva
