// The music player's face: tracks by integer id, loaded once, then played,
// faded, paused and stopped. This base is the silent player used without sound.
// Needs nothing; the back ends derive from it.
#pragma once

#include <string>

namespace Kiva {

// Volumes are fractions (1.0 = full); fade speeds are added once per Update.
class MusicInterface {
public:
    virtual ~MusicInterface() = default;

    virtual bool LoadMusic(int /*id*/, const std::string& /*path*/) { return false; }
    // offset: where to start (an order for modules, a byte position for streams; -1 = as it is).
    virtual void PlayMusic(int /*id*/, int /*offset*/, bool /*noLoop*/) {}
    virtual void StopMusic(int /*id*/) {}
    virtual void PauseMusic(int /*id*/) {}
    virtual void ResumeMusic(int /*id*/) {}
    virtual void StopAllMusic() {}
    virtual void UnloadMusic(int /*id*/) {}
    virtual void UnloadAllMusic() {}
    virtual void PauseAllMusic() {}
    virtual void ResumeAllMusic() {}
    virtual void FadeIn(int /*id*/, int /*offset*/, double /*speed*/, bool /*noLoop*/) {}
    virtual void FadeOut(int /*id*/, bool /*stopWhenFaded*/, double /*speed*/) {}
    virtual void FadeOutAll(bool /*stopWhenFaded*/, double /*speed*/) {}
    virtual void SetSongVolume(int /*id*/, double /*volume*/) {}
    virtual void SetSongMaxVolume(int /*id*/, double /*volume*/) {}
    virtual bool IsPlaying(int /*id*/) { return false; }
    // The music volume applied to every track.
    virtual void SetVolume(double /*volume*/) {}
    virtual void SetSongAmplification(int /*id*/, double /*amount*/) {}
    // Called once per update tick: steps the fades.
    virtual void Update() {}
};

} // namespace Kiva
