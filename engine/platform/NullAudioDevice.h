// The device used when no sound output could be opened: accepts every call and
// hands out handles, but plays nothing (every voice reports stopped).
// Needs only the AudioDevice interface; touches no sound library.
#pragma once

#include <mutex>

#include "engine/platform/AudioDevice.h"

namespace Kiva {

class NullAudioDevice : public AudioDevice {
public:
    bool IsOpen() const override { return false; }
    SoundHandle CreateSound(const AudioFormat& format, std::span<const uint8_t> data) override;
    void DeleteSound(SoundHandle) override {}
    bool SetSoundLoopPoints(SoundHandle, int64_t start, int64_t end) override { return start >= 0 && start < end; }
    VoiceHandle CreateVoice(SoundHandle sound) override;
    void DeleteVoice(VoiceHandle) override {}
    void SetVoiceGains(VoiceHandle, float, float) override {}
    void SetVoicePitch(VoiceHandle, float) override {}
    void SetVoiceLooping(VoiceHandle, bool) override {}
    void SetVoiceOffset(VoiceHandle, int64_t) override {}
    void PlayVoice(VoiceHandle) override {}
    void PauseVoice(VoiceHandle) override {}
    void StopVoice(VoiceHandle) override {}
    // Nothing ever plays.
    VoiceState GetVoiceState(VoiceHandle) override { return VoiceState::Stopped; }
    bool QueueVoiceBlock(VoiceHandle, const AudioFormat& format, std::span<const uint8_t> data) override;
    int PendingVoiceBlocks(VoiceHandle) override { return 0; }
    void SetListenerGain(float gain) override;
    float GetListenerGain() override;

private:
    std::mutex mutex;
    uint32_t nextHandle = 1;
    float listenerGain = 1.0f;
};

} // namespace Kiva
