/*
 * Plays each music track from a sound decoded whole into device memory, with one device voice per
 * track, keyed by an integer id in a map that one mutex guards. The load calls decode outside the
 * lock, then AddTrack creates the device sound, any loop points and the voice under it. Sample
 * music goes through LoadSample, which reads a WAV from the cache folder or else decodes the Ogg
 * source and writes the cache. Play, stop, pause and fade calls change the voice and the track's
 * MusicLevel. Update steps every fade once per call, stops voices whose fade reports Stopped and
 * reapplies gains.
 */
#include "engine/audio/SampleMusicInterface.h"

#include <algorithm>

#include "engine/audio/MusicStreamFactory.h"
#include "engine/audio/OggStream.h"
#include "engine/audio/SoundCache.h"
#include "engine/audio/WavDecoder.h"
#include "engine/audio/WavEncoder.h"

namespace Kiva {

SampleMusicInterface::SampleMusicInterface(AudioDevice& device, SoundFileReader& files, std::string dataFolder)
    : device(device), files(files), cacheFolder(std::move(dataFolder))
{
    // Backslashes become slashes and a trailing slash is ensured, so "data\game" and "data/game/"
    // both give "data/game/cached/". An empty folder gives "cached/" under the working folder.
    std::replace(cacheFolder.begin(), cacheFolder.end(), '\\', '/');
    if (!cacheFolder.empty() && cacheFolder.back() != '/')
        cacheFolder += '/';
    cacheFolder += "cached/";
}

SampleMusicInterface::~SampleMusicInterface()
{
    // Deletes each track's voice, then the sound the voice was created on.
    for (auto& [id, track] : tracks) {
        device.DeleteVoice(track.voice);
        device.DeleteSound(track.sound);
    }
}

SampleMusicInterface::Track* SampleMusicInterface::Find(int id)
{
    auto it = tracks.find(id);
    return it == tracks.end() ? nullptr : &it->second;
}

std::string SampleMusicInterface::CachePathFor(const std::string& name) const
{
    // Drops folders at the last slash or backslash, then everything from the last dot.
    // "music/Theme.intro.ogg" gives cacheFolder + "Theme.intro.wav", and "music/Theme" gives
    // cacheFolder + "Theme.wav".
    const size_t slash = name.find_last_of("/\\");
    std::string fileName = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = fileName.rfind('.');
    if (dot != std::string::npos)
        fileName.resize(dot);
    return cacheFolder + fileName + ".wav";
}

std::optional<DecodedSound> SampleMusicInterface::LoadSample(const std::string& name)
{
    const std::string cachePath = CachePathFor(name);
    // Folders are created before the first read so that the later cache write has a place to land.
    // A failure here is ignored.
    SoundCache::CreateFolders(cachePath);
    // A cache file that exists and decodes is used. One that fails to decode falls through to the
    // Ogg source and is then rewritten.
    if (auto cached = files.Open(cachePath))
        if (auto sound = WavDecoder::Decode(*cached))
            return sound;
    // The source is name + ".ogg". The cache path keeps only the file name, so names in different
    // folders with the same file name map to the same cache file.
    auto stream = OggStream::Open(files.Open(name + ".ogg"));
    if (!stream)
        return std::nullopt;
    auto sound = PcmStream::DecodeAll(*stream);
    if (sound)
        SoundCache::WriteBytes(cachePath, WavEncoder::EncodePlain(*sound)); // skipped when it cannot be written
    return sound;
}

bool SampleMusicInterface::AddTrack(int id, const DecodedSound& sound, std::unique_ptr<PcmStream> module, bool song,
                                    bool loop, int64_t loopStart, int64_t loopEnd)
{
    std::lock_guard lock(mutex);
    if (tracks.count(id))
        return true; // an id keeps the track it was first loaded with
    // A refused sound fails before the table is touched, and a refused voice deletes the sound. A
    // failed AddTrack therefore leaves no device objects and no entry behind.
    const AudioDevice::SoundHandle handle = device.CreateSound(sound.format, sound.samples);
    if (!handle)
        return false;
    if (loopEnd > 0)
        device.SetSoundLoopPoints(handle, loopStart, loopEnd); // before any voice uses the sound
    const AudioDevice::VoiceHandle voice = device.CreateVoice(handle);
    if (!voice) {
        device.DeleteSound(handle);
        return false;
    }
    // The entry is made only after both handles exist. ApplyVolume then sets the voice gain from
    // the new level and the master volume.
    Track& track = tracks[id];
    track.sound = handle;
    track.voice = voice;
    track.module = std::move(module);
    // SetOrder divides byte offsets by this to get frames.
    track.blockSize = sound.format.BlockSize();
    track.song = song;
    track.loop = loop;
    ApplyVolume(track);
    return true;
}

bool SampleMusicInterface::LoadMusic(int id, const std::string& path)
{
    auto stream = MusicStreamFactory::Open(files, path);
    if (!stream)
        return false;
    auto sound = PcmStream::DecodeAll(*stream);
    if (!sound)
        return false;
    // Only module streams are kept after decoding, because SetOrder asks them where an order
    // starts. Other streams are dropped once decoded.
    return AddTrack(id, *sound, stream->IsModule() ? std::move(stream) : nullptr, true, false);
}

bool SampleMusicInterface::LoadSampleMusic(int id, const std::string& name, bool loop)
{
    auto sound = LoadSample(name);
    return sound && AddTrack(id, *sound, nullptr, false, loop);
}

bool SampleMusicInterface::LoadIntroLoop(int id, const std::string& introName, const std::string& loopName, bool loop)
{
    auto intro = LoadSample(introName);
    auto repeated = LoadSample(loopName);
    // The formats must match exactly, because the loop's samples are appended byte for byte to the
    // intro.
    if (!intro || !repeated || !(intro->format == repeated->format))
        return false;
    // Frames are counted before appending. A 1000-frame intro and a 3000-frame loop give a
    // 4000-frame sound that loops over [1000, 4000).
    const int64_t introFrames = intro->Frames();
    const int64_t loopFrames = repeated->Frames();
    intro->samples.insert(intro->samples.end(), repeated->samples.begin(), repeated->samples.end());
    return AddTrack(id, *intro, nullptr, false, loop, introFrames, introFrames + loopFrames);
}

void SampleMusicInterface::ApplyVolume(Track& track)
{
    // Track volume and master volume are multiplied before MusicLevel::Gain converts them. The
    // same gain goes to both channels.
    const float gain = MusicLevel::Gain(track.level.volume * masterVolume);
    device.SetVoiceGains(track.voice, gain, gain);
}

bool SampleMusicInterface::IsVoicePlaying(const Track& track)
{
    return device.GetVoiceState(track.voice) == AudioDevice::VoiceState::Playing;
}

void SampleMusicInterface::SetOrder(Track& track, int offset)
{
    if (offset == -1)
        return;
    int64_t frame = 0;
    // A negative SeekOrder result is clamped to frame 0. Non-module songs read offset as bytes, so
    // 8820 with 4-byte blocks starts at frame 2205, while 0 or any other negative value starts at
    // frame 0.
    if (track.module)
        frame = std::max<int64_t>(0, track.module->SeekOrder(offset));
    else if (offset > 0)
        frame = offset / track.blockSize;
    device.SetVoiceOffset(track.voice, frame);
}

void SampleMusicInterface::PlayFromStart(Track& track, bool looping)
{
    device.StopVoice(track.voice);
    device.SetVoiceLooping(track.voice, looping);
    device.PlayVoice(track.voice);
    // Clearing paused means a later ResumeMusic does nothing until the track is paused again.
    track.paused = false;
}

void SampleMusicInterface::StopTrack(Track& track)
{
    // Volume drops to 0 so that a later FadeIn starts from silence. The gain is not reapplied
    // here; PlayMusic restores the cap before playing.
    track.level.volume = 0.0;
    device.StopVoice(track.voice);
    track.paused = false;
}

void SampleMusicInterface::PlayMusic(int id, int offset, bool noLoop)
{
    std::lock_guard lock(mutex);
    Track* track = Find(id);
    if (!track)
        return;
    // Cancels any fade and plays at the volume cap. Songs loop unless noLoop is set and take the
    // offset. Samples use their own loop flag and ignore both noLoop and offset.
    track->level.volume = track->level.volumeCap;
    track->level.volumeStep = 0.0;
    ApplyVolume(*track);
    PlayFromStart(*track, track->song ? !noLoop : track->loop);
    if (track->song)
        SetOrder(*track, offset);
}

void SampleMusicInterface::StopMusic(int id)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id))
        StopTrack(*track);
}

void SampleMusicInterface::PauseMusic(int id)
{
    std::lock_guard lock(mutex);
    // Only a voice that the device reports as playing is paused. Pausing a stopped track leaves
    // paused false, so ResumeMusic will not start it.
    if (Track* track = Find(id); track && IsVoicePlaying(*track)) {
        device.PauseVoice(track->voice);
        track->paused = true;
    }
}

void SampleMusicInterface::ResumeMusic(int id)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id); track && track->paused) {
        device.PlayVoice(track->voice);
        track->paused = false;
    }
}

void SampleMusicInterface::StopAllMusic()
{
    std::lock_guard lock(mutex);
    for (auto& [id, track] : tracks)
        StopTrack(track);
}

void SampleMusicInterface::FadeIn(int id, int offset, double speed, bool noLoop)
{
    std::lock_guard lock(mutex);
    Track* track = Find(id);
    if (!track)
        return;
    // The fade step is set but the volume is not reset. A track stopped earlier (volume 0)
    // therefore rises from silence, while a playing one fades from its current level.
    track->level.volumeStep = speed;
    ApplyVolume(*track);
    // A playing track carries on (a song still moves to the order); a stopped one starts.
    if (!IsVoicePlaying(*track))
        PlayFromStart(*track, track->song ? !noLoop : track->loop);
    else if (track->song)
        device.SetVoiceLooping(track->voice, !noLoop);
    if (track->song)
        SetOrder(*track, offset);
}

void SampleMusicInterface::FadeOut(int id, bool stopWhenFaded, double speed)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id))
        track->level.StartFadeOut(speed, stopWhenFaded);
}

void SampleMusicInterface::FadeOutAll(bool stopWhenFaded, double speed)
{
    std::lock_guard lock(mutex);
    for (auto& [id, track] : tracks)
        track.level.StartFadeOut(speed, stopWhenFaded);
}

void SampleMusicInterface::SetSongVolume(int id, double volume)
{
    std::lock_guard lock(mutex);
    if (Track* track = Find(id)) {
        track->level.volume = volume;
        ApplyVolume(*track);
    }
}

bool SampleMusicInterface::IsPlaying(int id)
{
    std::lock_guard lock(mutex);
    Track* track = Find(id);
    return track && track->song && IsVoicePlaying(*track);
}

void SampleMusicInterface::SetVolume(double volume)
{
    std::lock_guard lock(mutex);
    // Every track's gain is reapplied at once, and later fade steps use the new master volume as
    // well.
    masterVolume = volume;
    for (auto& [id, track] : tracks)
        ApplyVolume(track);
}

void SampleMusicInterface::Update()
{
    std::lock_guard lock(mutex);
    for (auto& [id, track] : tracks) {
        // A Stopped result halts the voice. Any result other than Still reapplies the gain, so
        // tracks without a change cost no gain call.
        const MusicLevel::Fade fade = track.level.Step();
        if (fade == MusicLevel::Fade::Stopped)
            device.StopVoice(track.voice);
        if (fade != MusicLevel::Fade::Still)
            ApplyVolume(track);
    }
}

} // namespace Kiva
