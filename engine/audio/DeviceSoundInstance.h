// A sound instance on one voice of the audio device, or without a voice when
// the manager runs silent. Maps volumes and pans through hundredths of a
// decibel to per-channel gains. Made and deleted only by DeviceSoundManager.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/audio/SoundInstance.h"
#include "engine/platform/AudioDevice.h"

namespace Kiva {

class DeviceSoundManager;

class DeviceSoundInstance : public SoundInstance {
public:
    // voice may be 0 (silent). defaultFrequency: the sound's own sample rate.
    DeviceSoundInstance(const DeviceSoundManager& owner, AudioDevice& device, AudioDevice::VoiceHandle voice,
                        uint32_t defaultFrequency);
    ~DeviceSoundInstance() override;
    DeviceSoundInstance(const DeviceSoundInstance&) = delete;
    DeviceSoundInstance& operator=(const DeviceSoundInstance&) = delete;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(double steps) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override { return volume; }

    // Stops and rewinds but keeps the auto-release setting.
    void Halt();
    // Sends volume and pan to the voice again (after the effects volume changed).
    void ApplyVolume();

    // A volume fraction in hundredths of a decibel: (log10(9v + 1) - 1) x 2333,
    // truncated, at most 0; below -2000 (and for v <= 0) it is -10000, silence.
    static int VolumeToHundredths(double volume);
    // Hundredths of a decibel as a linear gain; -10000 and below is 0.
    static float HundredthsToGain(int hundredths);
    // Left and right gains of a pan: the far channel is attenuated by |pan| hundredths.
    static std::pair<float, float> PanGains(int pan);

private:
    const DeviceSoundManager& owner;
    AudioDevice& device;
    AudioDevice::VoiceHandle voice;
    bool autoRelease = false;
    bool hasPlayed = false;
    bool released = false;
    int basePan = 0;
    double baseVolume = 1.0;
    int pan = 0;
    double volume = 1.0;
    uint32_t defaultFrequency;
};

} // namespace Kiva
