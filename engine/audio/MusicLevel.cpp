/*
 * Steps one track's fade by a fixed amount per update, and turns a volume into the whole-percent
 * gain the players send.
 */
#include "engine/audio/MusicLevel.h"

#include <algorithm>

namespace Kiva {

MusicLevel::Fade MusicLevel::Step()
{
    if (volumeStep == 0.0)
        return Fade::Still;
    volume += volumeStep;
    // For example, 0.9 plus a step of 0.2 gives 1.1, which is clipped to a cap of 1.0, and the
    // fade ends.
    if (volume > volumeCap) {
        volume = volumeCap;
        volumeStep = 0.0;
    } else if (volume < 0.0) {
        volume = 0.0;
        volumeStep = 0.0;
        if (stopWhenFaded)
            return Fade::Stopped;
    }
    return Fade::Moved;
}

float MusicLevel::Gain(double fraction)
{
    const double percent = std::clamp(fraction * 100.0, 0.0, 100.0);
    // 0.456 gives 45.6 percent, truncated to 0.45.
    return float(int(percent)) / 100.0f;
}

} // namespace Kiva
