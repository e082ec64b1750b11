/*
 * Streams each music track through its own device voice, keeping one decoding stream per id in a
 * map guarded by one mutex. Start and Resume mark a track as playing. Refill decodes blocks of
 * BlockFrames frames into a shared buffer and queues them until QueuedBlocks are pending,
 * rewinding looping streams at their end. Update steps each track's fade, halts the track or
 * reapplies its gain, then refills, so audio keeps flowing only while Update or IsPlaying is
 * called. A track whose stream has ended with nothing left queued stops counting as playing.
 */
#include "engine/audio/StreamMusicInterface.h"

#include "engine/audio/MusicStreamFactory.h"

namespace Kiva {

StreamMusicInterface::StreamMusicInterface(AudioDevice& device, SoundFileReader& files)
    : device(device), files(files), block(size_t(BlockFrames) * 4)
{
}

StreamMusicInterface::~StreamMusicInterface()
{
    // Voices are deleted without being stopped; the streams go with the map.
    for (auto& [id, track] : tracks)
        device.DeleteVoice(track.voice);
}

StreamMusicInterface::Track* StreamMusicInterface::Find(int id)
{
    auto it = tracks.find(id);
    return it == tracks.end() ? nullptr : &it->second;
}

bool StreamMusicInterface::LoadMusic(int id, const std::string& path)
{
    // Opened outside the lock: the loading thread must not hold up updates.
    auto stream = MusicStreamFactory::Open(files, path);
    if (!stream)
        return false;
    std::lock_guard lock(mutex);
    if (tracks.count(id))
        return true; // an id keeps the track it was first loaded with
    // The voice is created with handle 0, and audio reaches it only through queued blocks. When
    // the id is already taken, the stream opened above is dropped.
    const AudioDevice::VoiceHandle voice = device.CreateVoice(0);
    if (!voice)
        return false;
    Track& track = tracks[id];
    track.stream = std::move(stream);
    track.voice = voice;
    ApplyVolume(track);
    return true;
}

void StreamMusicInterface::ApplyVolume(Track& track)
{
    // The track volume and the global volume are converted to gains separately and then
    // multiplied.
    const float gain = MusicLevel::Gain(track.level.volume) * MusicLevel::Gain(globalVolume);
    device.SetVoiceGains(track.voice, gain, gain);
}

void StreamMusicInterface::Halt(Track& track)
{
    device.StopVoice(track.voice);
    track.playing = false;
    track.paused = false;
}

void StreamMusicInterface::Start(Track& track, int offset, bool noLoop)
{
    // Halting first stops the voice and clears playing and paused before the stream is
    // repositioned.
    Halt(track);
    track.looping = !noLoop;
    track.ended = false;
    PcmStream& stream = *track.stream;
    // A module starts at order offset, or at frame 0 when offset is negative or the seek fails.
    // Other streams read offset as bytes: 8820 with 4-byte blocks gives frame 2205, 0 or a
    // negative value other than -1 gives frame 0, and -1 keeps the position.
    if (stream.IsModule()) {
        if (offset < 0 || stream.SeekOrder(offset) < 0)
            stream.SeekFrame(0);
    } else if (offset != -1) {
        stream.SeekFrame(offset > 0 ? offset / stream.Format().BlockSize() : 0);
    }
    track.playing = true;
    Refill(track);
}

void StreamMusicInterface::StopTrack(Track& track)
{
    // Unlike Halt, this zeroes the volume and applies it, so a later FadeIn rises from silence.
    track.level.volume = 0.0;
    ApplyVolume(track);
    Halt(track);
}

void StreamMusicInterface::Pause(Track& track)
{
    if (!track.playing || track.paused)
        return;
    device.PauseVoice(track.voice);
    track.paused = true;
}

void StreamMusicInterface::Resume(Track& track)
{
    // Resumes a paused track; a stopped one carries on from where its stream is.
    track.paused = false;
    track.playing = true;
    Refill(track);
}

void StreamMusicInterface::Refill(Track& track)
{
    if (!track.playing || track.paused)
        return;
    const AudioFormat format = track.stream->Format();
    // Each block holds BlockFrames frames of this stream's format, so the shared buffer grows to
    // the widest format any track has used.
    const size_t wanted = size_t(BlockFrames) * format.BlockSize();
    if (block.size() < wanted)
        block.resize(wanted);
    // Starts from what the device still holds and tops the voice up to QueuedBlocks.
    int pending = device.PendingVoiceBlocks(track.voice);
    bool rewound = false;
    while (!track.ended && pending < QueuedBlocks) {
        // A read of 0 is the stream's end. A looping track rewinds to frame 0 and tries once more.
        // If the retry also gives 0, or the track does not loop, or the read is negative, the
        // track is marked ended and no more reads happen until Start.
        const int64_t got = track.stream->Read(block.data(), wanted);
        if (got == 0 && track.looping && !rewound) {
            rewound = true; // at most once per refill, so an empty stream cannot spin
            track.stream->SeekFrame(0);
            continue;
        }
        if (got <= 0) {
            track.ended = true;
            break;
        }
        rewound = false;
        // A block the device refuses ends this refill without marking the track ended.
        if (!device.QueueVoiceBlock(track.voice, format, std::span(block.data(), size_t(got))))
            break;
        pending += 1;
    }
    // With nothing pending after topping up, the track stops counting as playing and IsPlaying
    // reports false.
    if (pending == 0) {
        track.playing = false; // ran out
        return;
    }
    // Starts the voice, or restarts it after it ran dry between two updates.
    if (device.GetVoiceState(track.voice) != AudioDevice::VoiceState::Playing)
        device.PlayVoice(track.voice);
}

void StreamMusicInterface::PlayMusic(int id, int offset, bool noLoop)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id)) {
        track->level.volume = track->level.volumeCap;
        track->level.volumeStep = 0.0;
        // stopWhenFaded follows noLoop here and in FadeIn.
        track->level.stopWhenFaded = noLoop;
        ApplyVolume(*track);
        Start(*track, offset, noLoop);
    }
}

void StreamMusicInterface::StopMusic(int id)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id))
        StopTrack(*track);
}

void StreamMusicInterface::PauseMusic(int id)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id))
        Pause(*track);
}

void StreamMusicInterface::ResumeMusic(int id)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id))
        Resume(*track);
}

void StreamMusicInterface::StopAllMusic()
{
    std::lock_guard lock(mutex);
    for (auto& [id, track] : tracks)
        StopTrack(track);
}

void StreamMusicInterface::UnloadMusic(int id)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id)) {
        StopTrack(*track);
        device.DeleteVoice(track->voice);
        // The entry is erased by id after the last use of track, because the reference dies with
        // it.
        tracks.erase(id);
    }
}

void StreamMusicInterface::UnloadAllMusic()
{
    std::lock_guard lock(mutex);
    for (auto& [id, track] : tracks) {
        StopTrack(track);
        device.DeleteVoice(track.voice);
    }
    // The map is cleared after the loop, because erasing inside the range loop would invalidate
    // it.
    tracks.clear();
}

void StreamMusicInterface::PauseAllMusic()
{
    std::lock_guard lock(mutex);
    for (auto& [id, track] : tracks)
        if (track.playing && !track.paused)
            Pause(track);
}

void StreamMusicInterface::ResumeAllMusic()
{
    std::lock_guard lock(mutex);
    for (auto& [id, track] : tracks)
        if (track.paused)
            Resume(track);
}

void StreamMusicInterface::FadeIn(int id, int offset, double speed, bool noLoop)
{
    std::lock_guard lock(mutex);
    Track* track = Find(id);
    if (!track)
        return;
    track->level.volumeStep = speed;
    track->level.stopWhenFaded = noLoop;
    // FadeIn always restarts from offset, even on a playing track. It keeps the current volume, so
    // a stopped track at volume 0 fades up from silence.
    Halt(*track);
    ApplyVolume(*track); // from the current volume, not reset
    Start(*track, offset, noLoop);
}

void StreamMusicInterface::FadeOut(int id, bool stopWhenFaded, double speed)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id)) {
        // A track already at volume 0 keeps its current step; only the stop flag changes.
        if (track->level.volume != 0.0)
            track->level.volumeStep = -speed;
        track->level.stopWhenFaded = stopWhenFaded;
    }
}

void StreamMusicInterface::FadeOutAll(bool stopWhenFaded, double speed)
{
    std::lock_guard lock(mutex);
    for (auto& [id, track] : tracks)
        track.level.StartFadeOut(speed, stopWhenFaded);
}

void StreamMusicInterface::SetSongVolume(int id, double volume)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id)) {
        track->level.volume = volume;
        ApplyVolume(*track);
    }
}

void StreamMusicInterface::SetSongMaxVolume(int id, double volume)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id)) {
        // Sets the cap that PlayMusic restores and moves the current volume to it at once.
        track->level.volumeCap = volume;
        track->level.volume = volume;
        ApplyVolume(*track);
    }
}

bool StreamMusicInterface::IsPlaying(int id)
{
    std::lock_guard lock(mutex);
    Track* track = Find(id);
    if (!track)
        return false;
    // Querying also refills, so a caller that polls IsPlaying keeps the stream fed and sees the
    // end once the queue drains.
    Refill(*track);
    return track->playing && !track->paused;
}

void StreamMusicInterface::SetVolume(double volume)
{
    std::lock_guard lock(mutex);
    globalVolume = volume;
    for (auto& [id, track] : tracks)
        ApplyVolume(track);
}

void StreamMusicInterface::SetSongAmplification(int id, double amount)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id))
        track->stream->SetAmplification(amount);
}

void StreamMusicInterface::Update()
{
    std::lock_guard lock(mutex);
    for (auto& [id, track] : tracks) {
        // Steps the fade, halts on Stopped and reapplies the gain on any change. It then refills,
        // which a halted track skips because its playing flag is false.
        const MusicLevel::Fade fade = track.level.Step();
        if (fade == MusicLevel::Fade::Stopped)
            Halt(track);
        if (fade != MusicLevel::Fade::Still)
            ApplyVolume(track);
        Refill(track);
    }
}

} // namespace Kiva
