// The volume state of one music track and its fade: the step added per update,
// the cap a fade-in stops at, and whether a fade-out to 0 stops the track.
// Plain value type shared by the music players; no device, no lock.
#pragma once

namespace Kiva {

struct MusicLevel {
    enum class Fade { Still, Moved, Stopped };

    double volume = 0.0;
    double volumeStep = 0.0; // 0 = no fade
    double volumeCap = 1.0;
    bool stopWhenFaded = false;

    // One update tick: Still when not fading (send nothing), Moved when the
    // volume changed, Stopped when a fade-out reached 0 with stopWhenFaded.
    // A fade-in ends at exactly volumeCap and a fade-out at exactly 0.
    Fade Step();
    // Starts fading down by speed per update; stop: end the track at 0.
    void StartFadeOut(double speed, bool stop)
    {
        volumeStep = -speed;
        stopWhenFaded = stop;
    }

    // A volume fraction as the players send it: whole percent, truncated, 0..1.
    static float Gain(double fraction);
};

} // namespace Kiva
