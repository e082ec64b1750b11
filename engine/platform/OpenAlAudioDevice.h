// The audio device over OpenAL Soft: a real output device, or a loopback device
// that renders into memory for tests. The only place that includes OpenAL's headers
// (in its .cpp); no AL type appears in its interface.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <span>

#include "engine/platform/AudioDevice.h"

namespace Kiva {

// Every voice is a pair of sources panned hard left and hard right, so each
// output channel gets its own gain; stereo data is split into two mono buffers.
class OpenAlAudioDevice : public AudioDevice {
public:
    // The default output device, or a NullAudioDevice (with one line on standard
    // error) when none can be opened. Never null.
    static std::unique_ptr<AudioDevice> Open();
    // A device that plays nothing by itself: Render mixes the next frames into
    // memory as interleaved stereo floats at sampleRate. Null when unsupported.
    static std::unique_ptr<OpenAlAudioDevice> OpenLoopback(int sampleRate);

    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    // Loopback devices only: fills out (left, right, left, right, ...) with the
    // next out.size() / 2 frames of mixed output.
    void Render(std::span<float> out);

    bool IsOpen() const override { return true; }
    SoundHandle CreateSound(const AudioFormat& format, std::span<const uint8_t> data) override;
    void DeleteSound(SoundHandle sound) override;
    bool SetSoundLoopPoints(SoundHandle sound, int64_t start, int64_t end) override;
    VoiceHandle CreateVoice(SoundHandle sound) override;
    void DeleteVoice(VoiceHandle voice) override;
    void SetVoiceGains(VoiceHandle voice, float left, float right) override;
    void SetVoicePitch(VoiceHandle voice, float ratio) override;
    void SetVoiceLooping(VoiceHandle voice, bool looping) override;
    void SetVoiceOffset(VoiceHandle voice, int64_t frame) override;
    void PlayVoice(VoiceHandle voice) override;
    void PauseVoice(VoiceHandle voice) override;
    void StopVoice(VoiceHandle voice) override;
    VoiceState GetVoiceState(VoiceHandle voice) override;
    bool QueueVoiceBlock(VoiceHandle voice, const AudioFormat& format, std::span<const uint8_t> data) override;
    int PendingVoiceBlocks(VoiceHandle voice) override;
    void SetListenerGain(float gain) override;
    float GetListenerGain() override;

private:
    struct Sound {
        uint32_t buffers[2] = {0, 0}; // left and right channel (the same buffer for mono)
        int64_t frames = 0;
        int voices = 0;       // voices still attached
        bool deleted = false; // released by its owner; freed with its last voice
    };
    struct Voice {
        uint32_t sources[2] = {0, 0}; // panned hard left, hard right
        SoundHandle sound = 0;        // 0 for a streaming voice
    };

    OpenAlAudioDevice(void* device, void* context, bool loopback);
    void MakeCurrent();
    Voice* FindVoice(VoiceHandle voice);
    void DropQueuedBlocks(const Voice& voice);

    void* device;  // ALCdevice
    void* context; // ALCcontext
    bool loopback;
    std::mutex mutex;
    uint32_t nextHandle = 1;
    std::map<SoundHandle, Sound> sounds;
    std::map<VoiceHandle, Voice> voices;
};

} // namespace Kiva
