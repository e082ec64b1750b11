// Decodes MP3 into 16-bit signed frames through libmpg123, reading the file
// through a SoundFile. Mono and stereo streams only.
#pragma once

#include <memory>

#include "engine/audio/PcmStream.h"
#include "engine/audio/SoundFile.h"

namespace Kiva {

class Mp3Stream : public PcmStream {
public:
    // Null when the file is not a playable MP3 stream.
    static std::unique_ptr<Mp3Stream> Open(std::unique_ptr<SoundFile> file);
    ~Mp3Stream() override;
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    AudioFormat Format() const override { return format; }
    // MP3 files record no exact length.
    int64_t TotalFrames() override { return -1; }
    int64_t Read(uint8_t* destination, size_t bytes) override;
    bool SeekFrame(int64_t frame) override;

private:
    Mp3Stream(std::unique_ptr<SoundFile> file, void* handle, AudioFormat format);

    std::unique_ptr<SoundFile> file;
    void* handle; // mpg123_handle
    AudioFormat format;
};

} // namespace Kiva
