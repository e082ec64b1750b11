/*
 * Keeps up to MaxSounds loaded sounds as device handles indexed by id, along with each id's name,
 * format, base volume and base pan. It also owns up to MaxChannels playing instances in slots.
 * LoadSound decodes through the SoundLoader and uploads the samples with CreateSound.
 * GetSoundInstance then creates a voice from that sound in a free slot and returns a pointer that
 * the manager keeps owning. Finished instances are freed lazily, only when a slot is searched for.
 */
#include "engine/audio/DeviceSoundManager.h"

#include <algorithm>
#include <cstdio>

namespace Kiva {
namespace {

constexpr int32_t SweepIntervalMs = 1000;

} // namespace

DeviceSoundManager::DeviceSoundManager(AudioDevice& device, SoundFileReader& files, Clock& clock,
                                       std::string dataFolder, bool decodeMp3)
    : device(device), clock(clock), loader(files, std::move(dataFolder), decodeMp3)
{
    // Every id starts at full base volume.
    baseVolumes.fill(1.0);
}

DeviceSoundManager::~DeviceSoundManager()
{
    // Instances go first, before the sounds their voices were created from are deleted.
    ReleaseChannels();
    ReleaseSounds();
}

bool DeviceSoundManager::LoadSound(int id, const std::string& name)
{
    if (!ValidId(id))
        return false;
    // With the device closed, nothing is loaded or recorded, yet the caller sees success.
    if (!device.IsOpen())
        return true;
    // Any sound already at this id is deleted first, so reloading an id does not leak its handle.
    ReleaseSound(id);
    names[id] = name;
    auto sound = loader.Load(name);
    if (!sound)
        return false;
    const AudioDevice::SoundHandle handle = device.CreateSound(sound->format, sound->samples);
    if (!handle)
        return false;
    sounds[id] = handle;
    formats[id] = sound->format;
    return true;
}

int DeviceSoundManager::LoadSound(const std::string& name)
{
    if (!name.empty())
        for (int id = 0; id < MaxSounds; ++id)
            if (names[id] == name)
                return id;
    // Scans from the highest id down, so this call takes free ids from the top while
    // GetFreeSoundId reports the lowest.
    for (int id = MaxSounds - 1; id >= 0; --id)
        if (!sounds[id])
            return LoadSound(id, name) ? id : -1;
    return -1;
}

void DeviceSoundManager::ReleaseSound(int id)
{
    if (!ValidId(id) || !sounds[id])
        return;
    device.DeleteSound(sounds[id]);
    sounds[id] = 0;
    names[id].clear();
}

void DeviceSoundManager::SetVolume(double volume)
{
    masterVolume = volume;
    for (auto& channel : channels)
        if (channel)
            channel->ApplyVolume();
}

bool DeviceSoundManager::SetBaseVolume(int id, double volume)
{
    if (!ValidId(id))
        return false;
    baseVolumes[id] = volume;
    return true;
}

bool DeviceSoundManager::SetBasePan(int id, int pan)
{
    if (!ValidId(id))
        return false;
    basePans[id] = pan;
    return true;
}

int DeviceSoundManager::FindChannel()
{
    const uint32_t now = clock.NowMs();
    // Released instances are swept from every slot at most once per SweepIntervalMs (1000 ms).
    // Between sweeps, the loop below frees only the slot it returns.
    if (TimeDiff(now, lastSweepTick) > SweepIntervalMs) {
        for (auto& channel : channels)
            if (channel && channel->IsReleased())
                channel.reset();
        lastSweepTick = now;
    }
    for (int slot = 0; slot < MaxChannels; ++slot) {
        if (!channels[slot])
            return slot;
        if (channels[slot]->IsReleased()) {
            channels[slot].reset();
            return slot;
        }
    }
    return -1;
}

SoundInstance* DeviceSoundManager::GetSoundInstance(int id)
{
    if (!ValidId(id))
        return nullptr;
    const int slot = FindChannel();
    if (slot < 0)
        return nullptr;
    // With a closed device the instance gets voice 0 and a nominal 44100 Hz, so callers still
    // receive an instance to drive.
    AudioDevice::VoiceHandle voice = 0;
    uint32_t frequency = 44100;
    if (device.IsOpen()) {
        if (!sounds[id])
            return nullptr;
        voice = device.CreateVoice(sounds[id]);
        if (!voice) {
            std::fprintf(stderr, "Sound: no voice for sound %d\n", id);
            return nullptr;
        }
        frequency = uint32_t(formats[id].sampleRate);
    }
    // Replaces whatever the slot held. The returned pointer stays owned by channels and dies when
    // the slot is reused or ReleaseChannels runs.
    channels[slot] = std::make_unique<DeviceSoundInstance>(*this, device, voice, frequency);
    DeviceSoundInstance* instance = channels[slot].get();
    instance->SetBasePan(basePans[id]);
    instance->SetBaseVolume(baseVolumes[id]);
    return instance;
}

void DeviceSoundManager::ReleaseSounds()
{
    for (auto& sound : sounds)
        if (sound) {
            device.DeleteSound(sound);
            sound = 0;
        }
}

void DeviceSoundManager::ReleaseChannels()
{
    for (auto& channel : channels)
        channel.reset();
}

double DeviceSoundManager::GetMasterVolume() { return device.GetListenerGain(); }

// Acts on the device's listener gain, clamped to 0..1 (1.3 becomes 1.0), not on the instances as
// SetVolume does.
void DeviceSoundManager::SetMasterVolume(double volume) { device.SetListenerGain(float(std::clamp(volume, 0.0, 1.0))); }

void DeviceSoundManager::StopAllSounds()
{
    for (auto& channel : channels)
        if (channel)
            channel->Halt();
}

int DeviceSoundManager::GetFreeSoundId()
{
    for (int id = 0; id < MaxSounds; ++id)
        if (!sounds[id])
            return id;
    return -1;
}

int DeviceSoundManager::GetNumSounds()
{
    return int(std::count_if(sounds.begin(), sounds.end(), [](AudioDevice::SoundHandle sound) { return sound != 0; }));
}

} // namespace Kiva
