// Holds the game's sound effects under ids 0..255 and hands out instances to
// play them. Abstract: DeviceSoundManager plays through an AudioDevice.
// Ids outside 0..255 are refused by every operation (false, -1, null or nothing).
#pragma once

#include <string>

#include "engine/audio/SoundInstance.h"

namespace Kiva {

class PlatformWindow;

class SoundManager {
public:
    static constexpr int MaxSounds = 256;
    static constexpr int MaxChannels = 32;

    virtual ~SoundManager() = default;
    // Whether a sound device is in use (false: everything is silent).
    virtual bool Initialized() = 0;
    // The id that name is stored under, else loads it into the highest free id; -1 on failure.
    virtual int LoadSound(const std::string& name) = 0;
    // Loads name (without extension) into id, replacing what was there.
    virtual bool LoadSound(int id, const std::string& name) = 0;
    virtual void ReleaseSound(int id) = 0;
    // The effects volume applied to every instance.
    virtual void SetVolume(double volume) = 0;
    // Defaults for later instances of id; existing instances keep theirs.
    virtual bool SetBaseVolume(int id, double volume) = 0;
    virtual bool SetBasePan(int id, int pan) = 0;
    // A new instance of id, or null when the id has no sound or all channels are busy.
    virtual SoundInstance* GetSoundInstance(int id) = 0;
    // Releases every loaded sound; the names stay.
    virtual void ReleaseSounds() = 0;
    // Deletes every instance.
    virtual void ReleaseChannels() = 0;
    // The overall output volume 0..1 (music included).
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    // The application re-created its main window.
    virtual void SetCooperativeWindow(PlatformWindow* window, bool windowed) = 0;
    // Stops every instance; auto-release instances are still swept afterwards.
    virtual void StopAllSounds() = 0;
    // The lowest id without a sound, or -1.
    virtual int GetFreeSoundId() = 0;
    virtual int GetNumSounds() = 0;
};

} // namespace Kiva
