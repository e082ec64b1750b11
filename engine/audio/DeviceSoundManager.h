// The sound manager over an AudioDevice: sounds decoded once (SoundLoader and
// its cache) and played by at most 32 instances sharing them; silent on a closed device.
// Needs the platform's AudioDevice and Clock; holds no lock.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/audio/DeviceSoundInstance.h"
#include "engine/audio/SoundFileReader.h"
#include "engine/audio/SoundLoader.h"
#include "engine/audio/SoundManager.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/Clock.h"

namespace Kiva {

// Not locked: sounds may be loaded on the loading thread while everything else
// runs on the main thread; an id is played only after it was loaded.
class DeviceSoundManager : public SoundManager {
public:
    // device, files and clock must outlive the manager. dataFolder: the
    // application data folder that holds the "cached" folder. decodeMp3: the
    // alternate music player is in use, so MP3 sources are read as well.
    DeviceSoundManager(AudioDevice& device, SoundFileReader& files, Clock& clock, std::string dataFolder,
                       bool decodeMp3);
    ~DeviceSoundManager() override;
    DeviceSoundManager(const DeviceSoundManager&) = delete;
    DeviceSoundManager& operator=(const DeviceSoundManager&) = delete;

    bool Initialized() override { return device.IsOpen(); }
    int LoadSound(const std::string& name) override;
    bool LoadSound(int id, const std::string& name) override;
    void ReleaseSound(int id) override;
    void SetVolume(double volume) override;
    bool SetBaseVolume(int id, double volume) override;
    bool SetBasePan(int id, int pan) override;
    SoundInstance* GetSoundInstance(int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    // Nothing to tell the device: its output does not belong to a window.
    void SetCooperativeWindow(PlatformWindow*, bool) override {}
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;

    // The effects volume set by SetVolume, applied by every instance.
    double EffectsVolume() const { return masterVolume; }

private:
    static bool ValidId(int id) { return id >= 0 && id < MaxSounds; }
    // A free channel slot (sweeping finished instances at most once a second), or -1.
    int FindChannel();

    AudioDevice& device;
    Clock& clock;
    SoundLoader loader;
    std::array<AudioDevice::SoundHandle, MaxSounds> sounds{};
    std::array<std::string, MaxSounds> names;
    std::array<AudioFormat, MaxSounds> formats;
    std::array<double, MaxSounds> baseVolumes;
    std::array<int, MaxSounds> basePans{};
    std::array<std::unique_ptr<DeviceSoundInstance>, MaxChannels> channels;
    double masterVolume = 1.0;
    uint32_t lastSweepTick = 0;
};

} // namespace Kiva
