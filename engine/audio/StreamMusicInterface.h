// The default music player: streams Ogg Vorbis, MP3 and WAV tracks and renders
// tracker modules while they play, into one streaming voice per track.
// Needs the platform's AudioDevice and a SoundFileReader; the track table is locked per operation.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/MusicInterface.h"
#include "engine/audio/MusicLevel.h"
#include "engine/audio/PcmStream.h"
#include "engine/audio/SoundFileReader.h"
#include "engine/platform/AudioDevice.h"

namespace Kiva {

// Queued blocks are topped up on every Update (and when a track starts). The
// lock lets the loading thread load and fade tracks while the main thread updates.
class StreamMusicInterface : public MusicInterface {
public:
    // Blocks kept queued per playing track, and frames per block (about 0.37 s at 44100 Hz).
    static constexpr int QueuedBlocks = 4;
    static constexpr int BlockFrames = 4096;

    // device and files must outlive the player.
    StreamMusicInterface(AudioDevice& device, SoundFileReader& files);
    ~StreamMusicInterface() override;
    StreamMusicInterface(const StreamMusicInterface&) = delete;
    StreamMusicInterface& operator=(const StreamMusicInterface&) = delete;

    bool LoadMusic(int id, const std::string& path) override;
    void PlayMusic(int id, int offset, bool noLoop) override;
    void StopMusic(int id) override;
    void PauseMusic(int id) override;
    void ResumeMusic(int id) override;
    void StopAllMusic() override;
    void UnloadMusic(int id) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(int id, int offset, double speed, bool noLoop) override;
    void FadeOut(int id, bool stopWhenFaded, double speed) override;
    void FadeOutAll(bool stopWhenFaded, double speed) override;
    void SetSongVolume(int id, double volume) override;
    void SetSongMaxVolume(int id, double volume) override;
    bool IsPlaying(int id) override;
    void SetVolume(double volume) override;
    void SetSongAmplification(int id, double amount) override;
    void Update() override;

private:
    struct Track {
        std::unique_ptr<PcmStream> stream;
        AudioDevice::VoiceHandle voice = 0;
        MusicLevel level;
        bool looping = false;
        bool playing = false; // started and neither stopped nor run out
        bool paused = false;
        bool ended = false; // the stream has delivered its last block
    };

    Track* Find(int id);
    void ApplyVolume(Track& track);
    // Starts from offset (see MusicInterface::PlayMusic).
    void Start(Track& track, int offset, bool noLoop);
    void Halt(Track& track);
    void StopTrack(Track& track);
    void Pause(Track& track);
    void Resume(Track& track);
    // Tops up the voice's queue and keeps it running while the track plays.
    void Refill(Track& track);

    AudioDevice& device;
    SoundFileReader& files;
    std::mutex mutex;
    std::map<int, Track> tracks;
    double globalVolume = 1.0;
    std::vector<uint8_t> block;
};

} // namespace Kiva
