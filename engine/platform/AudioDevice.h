// The sound output device: static sounds, voices that play them or a queue of
// streamed blocks with per-channel gains, and the listener (master) gain.
// Implemented over OpenAL and as a silent null device; no library type here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/platform/AudioFormat.h"

namespace Kiva {

class AudioDevice {
public:
    // Handles are never 0; 0 means "none" or a refused request.
    using SoundHandle = uint32_t;
    using VoiceHandle = uint32_t;
    enum class VoiceState { Stopped, Playing, Paused };

    virtual ~AudioDevice() = default;

    // False for the null device: nothing is heard.
    virtual bool IsOpen() const = 0;

    // Copies the sample data into the device. 0 when the format or size is refused
    // (the size must be a positive whole number of frames).
    virtual SoundHandle CreateSound(const AudioFormat& format, std::span<const uint8_t> data) = 0;
    // The data stays alive while voices still play it.
    virtual void DeleteSound(SoundHandle sound) = 0;
    // Frames [start, end) that a looping voice repeats after playing up to end once.
    virtual bool SetSoundLoopPoints(SoundHandle sound, int64_t start, int64_t end) = 0;

    // A voice on a sound (sharing its data), or a streaming voice when sound is 0.
    virtual VoiceHandle CreateVoice(SoundHandle sound) = 0;
    virtual void DeleteVoice(VoiceHandle voice) = 0;
    // Linear gains 0..1 of the left and right output channel.
    virtual void SetVoiceGains(VoiceHandle voice, float left, float right) = 0;
    // Playback rate as a factor of the data's own rate.
    virtual void SetVoicePitch(VoiceHandle voice, float ratio) = 0;
    virtual void SetVoiceLooping(VoiceHandle voice, bool looping) = 0;
    // Frame at which the next play of a stopped voice starts.
    virtual void SetVoiceOffset(VoiceHandle voice, int64_t frame) = 0;
    // Starts a stopped voice, resumes a paused one.
    virtual void PlayVoice(VoiceHandle voice) = 0;
    virtual void PauseVoice(VoiceHandle voice) = 0;
    // Stops, rewinds to the start and drops every queued block.
    virtual void StopVoice(VoiceHandle voice) = 0;
    virtual VoiceState GetVoiceState(VoiceHandle voice) = 0;

    // Appends one block to a streaming voice; the format may not change while queued.
    virtual bool QueueVoiceBlock(VoiceHandle voice, const AudioFormat& format, std::span<const uint8_t> data) = 0;
    // Frees the blocks already played and counts those still waiting.
    virtual int PendingVoiceBlocks(VoiceHandle voice) = 0;

    // Overall output gain 0..1 applied after every voice.
    virtual void SetListenerGain(float gain) = 0;
    virtual float GetListenerGain() = 0;
};

} // namespace Kiva
