// One playing copy of a loaded sound: its own volume, pan, pitch and play
// state, sharing the sound's samples. Owned by the SoundManager that made it;
// callers drop their pointer after Release or after an auto-released play ends.
#pragma once

namespace Kiva {

class SoundInstance {
public:
    virtual ~SoundInstance() = default;
    // Stops and marks the instance for deletion by its manager.
    virtual void Release() = 0;
    // Volumes are fractions (1.0 = full); the effective volume is
    // volume x base volume x the manager's effects volume.
    virtual void SetBaseVolume(double volume) = 0;
    // Pans are in hundredths of a decibel, -10000 (left only) to 10000 (right
    // only); the effective pan is pan + base pan.
    virtual void SetBasePan(int pan) = 0;
    // Shifts the playback frequency by semitone steps from the sound's own rate.
    virtual void AdjustPitch(double steps) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual void SetPan(int pan) = 0;
    // Starts from the beginning; false when there is nothing to play.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    // Stops, rewinds and clears the auto-release setting.
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // True once released; an auto-released instance whose play ended releases itself here.
    virtual bool IsReleased() = 0;
    virtual double GetVolume() = 0;
};

} // namespace Kiva
