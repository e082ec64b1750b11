// Renders tracker modules (.mod, .xm, .s3m, .it, ...) to 16-bit stereo frames
// at 44100 Hz through libopenmpt. The whole file is read into memory first.
#pragma once

#include <memory>

#include "engine/audio/PcmStream.h"
#include "engine/audio/SoundFile.h"

namespace Kiva {

class ModuleStream : public PcmStream {
public:
    static constexpr int SampleRate = 44100;

    // Null when the file is not a module libopenmpt can play.
    static std::unique_ptr<ModuleStream> Open(SoundFile& file);
    ~ModuleStream() override;

    AudioFormat Format() const override { return {2, SampleRate, 16}; }
    // Modules record no exact length.
    int64_t TotalFrames() override { return -1; }
    int64_t Read(uint8_t* destination, size_t bytes) override;
    bool SeekFrame(int64_t frame) override;
    int64_t SeekOrder(int order) override;
    void SetAmplification(double amount) override;
    bool IsModule() const override { return true; }

private:
    struct Player;
    explicit ModuleStream(std::unique_ptr<Player> player);

    std::unique_ptr<Player> player;
};

} // namespace Kiva
