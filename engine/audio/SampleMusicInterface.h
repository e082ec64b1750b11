// The alternate music player: decodes every track whole into a device sound
// and plays it on one voice per track, with a plain WAV cache for sample music.
// Needs the platform's AudioDevice and a SoundFileReader; the track table is locked per operation.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/audio/DecodedSound.h"
#include "engine/audio/MusicInterface.h"
#include "engine/audio/MusicLevel.h"
#include "engine/audio/PcmStream.h"
#include "engine/audio/SoundFileReader.h"
#include "engine/platform/AudioDevice.h"

namespace Kiva {

// Tracks loaded by LoadMusic are "songs" (modules start at an order; looping
// follows noLoop). Tracks loaded by LoadSampleMusic or LoadIntroLoop are
// "samples" with their own loop flag, decoded from Ogg once and then read from
// the cache. The lock lets the loading thread load while the main thread updates.
class SampleMusicInterface : public MusicInterface {
public:
    // device and files must outlive the player. dataFolder: the application
    // data folder that holds the "cached" folder.
    SampleMusicInterface(AudioDevice& device, SoundFileReader& files, std::string dataFolder);
    ~SampleMusicInterface() override;
    SampleMusicInterface(const SampleMusicInterface&) = delete;
    SampleMusicInterface& operator=(const SampleMusicInterface&) = delete;

    bool LoadMusic(int id, const std::string& path) override;
    void PlayMusic(int id, int offset, bool noLoop) override;
    void StopMusic(int id) override;
    void PauseMusic(int id) override;
    void ResumeMusic(int id) override;
    void StopAllMusic() override;
    void FadeIn(int id, int offset, double speed, bool noLoop) override;
    void FadeOut(int id, bool stopWhenFaded, double speed) override;
    void FadeOutAll(bool stopWhenFaded, double speed) override;
    void SetSongVolume(int id, double volume) override;
    // Reports songs only: a sample track is never reported as playing.
    bool IsPlaying(int id) override;
    void SetVolume(double volume) override;
    void Update() override;
    // Unloading, pausing or resuming all, the volume cap and amplification are
    // not offered by this player: the base's no-ops stand.

    // A track that plays introName once and then repeats loopName (Ogg names
    // without extension); both must share rate and layout.
    bool LoadIntroLoop(int id, const std::string& introName, const std::string& loopName, bool loop);
    // A sample track from name + ".ogg", through the WAV cache.
    bool LoadSampleMusic(int id, const std::string& name, bool loop);

    // The cache file of a sample: "cached/" + the name's file name without folders and extension + ".wav".
    std::string CachePathFor(const std::string& name) const;

private:
    struct Track {
        AudioDevice::SoundHandle sound = 0;
        AudioDevice::VoiceHandle voice = 0;
        std::unique_ptr<PcmStream> module; // kept to find where orders start
        int blockSize = 4;
        bool song = false;
        bool loop = false; // sample tracks' loop flag
        bool paused = false;
        MusicLevel level;
    };

    // Decoded sample through the cache, or nullopt.
    std::optional<DecodedSound> LoadSample(const std::string& name);
    // Loop points [loopStart, loopEnd) in frames apply when loopEnd > 0.
    bool AddTrack(int id, const DecodedSound& sound, std::unique_ptr<PcmStream> module, bool song, bool loop,
                  int64_t loopStart = 0, int64_t loopEnd = 0);
    Track* Find(int id);
    void ApplyVolume(Track& track);
    bool IsVoicePlaying(const Track& track);
    // Moves a song to offset: an order for modules, a byte position otherwise; -1 leaves it.
    void SetOrder(Track& track, int offset);
    void PlayFromStart(Track& track, bool looping);
    void StopTrack(Track& track);

    AudioDevice& device;
    SoundFileReader& files;
    std::string cacheFolder;
    std::mutex mutex;
    std::map<int, Track> tracks;
    double masterVolume = 1.0;
};

} // namespace Kiva
