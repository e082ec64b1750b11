/*
 * Drives one audio-device voice, or none when the voice handle is 0, in which case every device
 * call is skipped but play state is still tracked. Base and per-play volume and pan are stored
 * separately. Each change multiplies them with the manager's effects volume in ApplyVolume and
 * sends left and right gains to the voice. IsReleased releases an auto-release instance on its own
 * once it has played and stopped.
 */
#include "engine/audio/DeviceSoundInstance.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/DeviceSoundManager.h"

namespace Kiva {
namespace {

// -10000 hundredths is silence, and also the pan limit on each side.
constexpr int Silence = -10000;
constexpr double Semitone = 1.0594630943592953;

} // namespace

DeviceSoundInstance::DeviceSoundInstance(const DeviceSoundManager& owner, AudioDevice& device,
                                         AudioDevice::VoiceHandle voice, uint32_t defaultFrequency)
    : owner(owner), device(device), voice(voice), defaultFrequency(defaultFrequency)
{
    ApplyVolume();
}

DeviceSoundInstance::~DeviceSoundInstance()
{
    if (voice)
        device.DeleteVoice(voice);
}

int DeviceSoundInstance::VolumeToHundredths(double volume)
{
    if (!(volume > 0.0))
        return Silence;
    // v=1 gives 0; v=0.5 gives log10(5.5)-1 = -0.26, times 2333 is -605; v=0.01 gives -2245, which
    // is below -2000 and so becomes silence.
    const int hundredths = int((std::log10(9.0 * volume + 1.0) - 1.0) * 2333.0);
    if (hundredths < -2000)
        return Silence;
    // Volumes above 1 are capped at 0, i.e. gain 1.
    return std::min(hundredths, 0);
}

float DeviceSoundInstance::HundredthsToGain(int hundredths)
{
    if (hundredths <= Silence)
        return 0.0f;
    // 2000 hundredths per factor of ten: -605 gives about 0.50, -2000 gives 0.1.
    return float(std::pow(10.0, hundredths / 2000.0));
}

std::pair<float, float> DeviceSoundInstance::PanGains(int pan)
{
    const int clamped = std::clamp(pan, Silence, -Silence);
    // A positive pan attenuates the left channel: pan 2000 gives left 0.1 and right 1; pan 10000
    // or more mutes the left.
    return {HundredthsToGain(-std::max(clamped, 0)), HundredthsToGain(std::min(clamped, 0))};
}

void DeviceSoundInstance::ApplyVolume()
{
    if (!voice)
        return;
    const float gain = HundredthsToGain(VolumeToHundredths(volume * baseVolume * owner.EffectsVolume()));
    const auto [left, right] = PanGains(pan + basePan);
    device.SetVoiceGains(voice, gain * left, gain * right);
}

void DeviceSoundInstance::Release()
{
    Stop();
    released = true;
}

void DeviceSoundInstance::SetBaseVolume(double newVolume)
{
    baseVolume = newVolume;
    ApplyVolume();
}

void DeviceSoundInstance::SetBasePan(int newPan)
{
    basePan = newPan;
    ApplyVolume();
}

void DeviceSoundInstance::SetVolume(double newVolume)
{
    volume = newVolume;
    ApplyVolume();
}

void DeviceSoundInstance::SetPan(int newPan)
{
    pan = newPan;
    ApplyVolume();
}

void DeviceSoundInstance::AdjustPitch(double steps)
{
    if (!voice)
        return;
    // Semitone is the twelfth root of two, so 12 steps on 44100 Hz gives 88200 and a ratio of 2.
    // The frequency is clamped to 100 to 100000 Hz and truncated to whole Hz before the ratio is
    // taken.
    const double frequency = std::clamp(defaultFrequency * std::pow(Semitone, steps), 100.0, 100000.0);
    device.SetVoicePitch(voice, float(uint32_t(frequency) / double(defaultFrequency)));
}

bool DeviceSoundInstance::Play(bool looping, bool newAutoRelease)
{
    Stop();
    // Set even without a voice, so a silent auto-release instance is released on the next
    // IsReleased.
    hasPlayed = true;
    autoRelease = newAutoRelease;
    if (!voice)
        return false;
    device.SetVoiceLooping(voice, looping);
    device.PlayVoice(voice);
    return true;
}

void DeviceSoundInstance::Halt()
{
    if (voice)
        device.StopVoice(voice);
}

void DeviceSoundInstance::Stop()
{
    Halt();
    // Clearing autoRelease keeps an explicitly stopped sound from being released automatically;
    // Halt leaves the setting alone.
    autoRelease = false;
}

bool DeviceSoundInstance::IsPlaying()
{
    return hasPlayed && voice && device.GetVoiceState(voice) == AudioDevice::VoiceState::Playing;
}

bool DeviceSoundInstance::IsReleased()
{
    if (!released && autoRelease && hasPlayed && !IsPlaying())
        Release();
    return released;
}

} // namespace Kiva
