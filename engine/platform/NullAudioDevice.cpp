/*
 * Validates arguments but keeps no sound data; only the handle counter and the listener gain are
 * stored, under one mutex.
 */
#include "engine/platform/NullAudioDevice.h"

#include <algorithm>

namespace Kiva {

AudioDevice::SoundHandle NullAudioDevice::CreateSound(const AudioFormat& format, std::span<const uint8_t> data)
{
    if (!format.IsPlayable() || data.empty() || data.size() % format.BlockSize() != 0)
        return 0;
    std::lock_guard lock(mutex);
    // Sounds and voices share one counter that starts at 1, so no handle is 0.
    return nextHandle++;
}

AudioDevice::VoiceHandle NullAudioDevice::CreateVoice(SoundHandle)
{
    std::lock_guard lock(mutex);
    return nextHandle++;
}

bool NullAudioDevice::QueueVoiceBlock(VoiceHandle, const AudioFormat& format, std::span<const uint8_t> data)
{
    // Stereo 16-bit frames are 4 bytes, so a 6-byte block is refused.
    return format.IsPlayable() && !data.empty() && data.size() % format.BlockSize() == 0;
}

void NullAudioDevice::SetListenerGain(float gain)
{
    std::lock_guard lock(mutex);
    listenerGain = std::clamp(gain, 0.0f, 1.0f);
}

float NullAudioDevice::GetListenerGain()
{
    std::lock_guard lock(mutex);
    return listenerGain;
}

} // namespace Kiva
