/*
 * Plays sounds through OpenAL. A sound is one AL buffer per channel, and mono uses a single buffer
 * in both slots. A voice is always two sources placed at -1 and +1 relative to the listener with
 * no rolloff, so left and right gain are set apart. Sound and voice handles come from one counter
 * starting at 1, so 0 always means failure or "no sound". Every public call takes the mutex and
 * makes this device's context current before touching AL state. A sound deleted while voices use
 * it is freed when its last voice goes. A voice with sound 0 streams the blocks passed to
 * QueueVoiceBlock.
 */
#include "engine/platform/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/platform/NullAudioDevice.h"

namespace Kiva {
namespace {

ALCdevice* AsDevice(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* AsContext(void* context) { return static_cast<ALCcontext*>(context); }

// One channel of interleaved data as its own mono block.
std::vector<uint8_t> ExtractChannel(const AudioFormat& format, std::span<const uint8_t> data, int channel)
{
    // Example: 16-bit stereo gives sampleBytes 2 and block 4. Channel 1 is then bytes 2..3 of each
    // frame, so 40 bytes yield 10 frames and a 20-byte mono block.
    const size_t sampleBytes = format.bitsPerSample / 8;
    const size_t block = format.BlockSize();
    const size_t frames = data.size() / block;
    std::vector<uint8_t> out(frames * sampleBytes);
    for (size_t frame = 0; frame < frames; ++frame)
        std::copy_n(data.data() + frame * block + channel * sampleBytes, sampleBytes, out.data() + frame * sampleBytes);
    return out;
}

ALenum MonoFormat(const AudioFormat& format) { return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16; }

// Fills one AL buffer per output channel from interleaved data; false on failure.
bool FillChannelBuffers(const AudioFormat& format, std::span<const uint8_t> data, uint32_t (&buffers)[2])
{
    // The two-slot ids array holds at most two channels.
    const int count = format.channels;
    ALuint ids[2] = {0, 0};
    alGenBuffers(count, ids);
    if (alGetError() != AL_NO_ERROR)
        return false;
    for (int channel = 0; channel < count; ++channel) {
        // Mono data goes in unchanged; stereo data is split so each source plays one channel at
        // full gain.
        if (count == 1) {
            alBufferData(ids[0], MonoFormat(format), data.data(), ALsizei(data.size()), format.sampleRate);
        } else {
            std::vector<uint8_t> mono = ExtractChannel(format, data, channel);
            alBufferData(ids[channel], MonoFormat(format), mono.data(), ALsizei(mono.size()), format.sampleRate);
        }
    }
    // A single check after all uploads covers every alBufferData call; on error both new buffers
    // are released and the caller's array is left untouched.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(count, ids);
        return false;
    }
    buffers[0] = ids[0];
    // For mono both slots name the same buffer, so CreateVoice can attach slot N to source N in
    // either case.
    buffers[1] = count == 2 ? ids[1] : ids[0];
    return true;
}

void DeleteChannelBuffers(const uint32_t (&buffers)[2])
{
    alDeleteBuffers(1, &buffers[0]);
    // The second delete is skipped for mono, where both slots hold one id.
    if (buffers[1] != buffers[0])
        alDeleteBuffers(1, &buffers[1]);
}

bool DataFits(const AudioFormat& format, std::span<const uint8_t> data)
{
    // The size must be whole frames and must fit the ALsizei passed to alBufferData. For example,
    // 10 bytes of 16-bit stereo (block 4) are refused.
    return format.IsPlayable() && !data.empty() && data.size() % format.BlockSize() == 0 &&
           data.size() <= size_t(0x7FFFFFFF);
}

} // namespace

std::unique_ptr<AudioDevice> OpenAlAudioDevice::Open()
{
    // Passing a null name opens the default output device.
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device) {
        // The attribute list turns HRTF off and is ended by 0.
        const ALCint attributes[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
        if (ALCcontext* context = alcCreateContext(device, attributes))
            return std::unique_ptr<AudioDevice>(new OpenAlAudioDevice(device, context, false));
        // The device is closed when no context can be made, before falling back to the silent
        // device.
        alcCloseDevice(device);
    }
    std::fprintf(stderr, "Sound: no audio device could be opened; running silent.\n");
    return std::make_unique<NullAudioDevice>();
}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenLoopback(int sampleRate)
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return nullptr;
    // The loopback opener is an extension function, so it is looked up at run time and may be
    // absent.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device)
        return nullptr;
    // Stereo float output at sampleRate matches the interleaved float layout that Render writes
    // into.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(device, context, true));
}

OpenAlAudioDevice::OpenAlAudioDevice(void* device, void* context, bool loopback)
    : device(device), context(context), loopback(loopback)
{
    // A new device becomes current at once, so AL calls made before any other method already reach
    // it.
    MakeCurrent();
}

OpenAlAudioDevice::~OpenAlAudioDevice()
{
    // The context must be current for the source and buffer deletes below to reach this device's
    // objects.
    MakeCurrent();
    for (auto& [handle, voice] : voices) {
        // Sources are stopped and deleted before the buffers, because a buffer still attached to a
        // source cannot be deleted.
        alSourceStopv(2, voice.sources);
        alDeleteSources(2, voice.sources);
    }
    for (auto& [handle, sound] : sounds)
        DeleteChannelBuffers(sound.buffers);
    // The current context is cleared before destroying it, so no context stays current after it is
    // gone.
    if (alcGetCurrentContext() == AsContext(context))
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(context));
    alcCloseDevice(AsDevice(device));
}

void OpenAlAudioDevice::MakeCurrent()
{
    // The current context is process-wide, and another device may have made its own current since
    // this one last ran.
    if (alcGetCurrentContext() != AsContext(context))
        alcMakeContextCurrent(AsContext(context));
}

void OpenAlAudioDevice::Render(std::span<float> out)
{
    if (!loopback)
        return;
    // The function pointer is resolved once, on the first Render of any loopback device.
    static const auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    std::lock_guard lock(mutex);
    // The sample count is in frames: 1024 floats render 512 stereo frames.
    render(AsDevice(device), out.data(), ALCsizei(out.size() / 2));
}

AudioDevice::SoundHandle OpenAlAudioDevice::CreateSound(const AudioFormat& format, std::span<const uint8_t> data)
{
    if (!DataFits(format, data))
        return 0;
    std::lock_guard lock(mutex);
    MakeCurrent();
    Sound sound;
    if (!FillChannelBuffers(format, data, sound.buffers))
        return 0;
    // Example: 8000 bytes of 16-bit stereo (block 4) give 2000 frames.
    sound.frames = int64_t(data.size() / format.BlockSize());
    const SoundHandle handle = nextHandle++;
    sounds[handle] = sound;
    return handle;
}

void OpenAlAudioDevice::DeleteSound(SoundHandle handle)
{
    std::lock_guard lock(mutex);
    MakeCurrent();
    auto it = sounds.find(handle);
    if (it == sounds.end())
        return;
    // While voices still use the sound it is only marked; DeleteVoice frees it when the count
    // reaches 0.
    it->second.deleted = true;
    if (it->second.voices == 0) {
        DeleteChannelBuffers(it->second.buffers);
        sounds.erase(it);
    }
}

bool OpenAlAudioDevice::SetSoundLoopPoints(SoundHandle handle, int64_t start, int64_t end)
{
    std::lock_guard lock(mutex);
    MakeCurrent();
    auto it = sounds.find(handle);
    // Loop points are refused while any voice uses the sound. They must satisfy 0 <= start < end
    // <= frames; with 2000 frames, end 2000 is allowed and start 2000 is not.
    if (it == sounds.end() || it->second.voices > 0 || start < 0 || start >= end || end > it->second.frames)
        return false;
    const ALint points[2] = {ALint(start), ALint(end)};
    // Clears any earlier error so the result below reflects only these calls.
    alGetError();
    alBufferiv(it->second.buffers[0], AL_LOOP_POINTS_SOFT, points);
    // The second buffer is set only for stereo sounds; a mono sound has one buffer.
    if (it->second.buffers[1] != it->second.buffers[0])
        alBufferiv(it->second.buffers[1], AL_LOOP_POINTS_SOFT, points);
    return alGetError() == AL_NO_ERROR;
}

AudioDevice::VoiceHandle OpenAlAudioDevice::CreateVoice(SoundHandle soundHandle)
{
    std::lock_guard lock(mutex);
    MakeCurrent();
    Sound* sound = nullptr;
    // Handle 0 makes a streaming voice with no buffer attached; a sound already marked deleted
    // cannot gain voices.
    if (soundHandle != 0) {
        auto it = sounds.find(soundHandle);
        if (it == sounds.end() || it->second.deleted)
            return 0;
        sound = &it->second;
    }
    Voice voice;
    voice.sound = soundHandle;
    alGetError();
    alGenSources(2, voice.sources);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    for (int channel = 0; channel < 2; ++channel) {
        const ALuint source = voice.sources[channel];
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        // Relative positions at -1 and +1 with rolloff 0 pan the two sources hard left and right
        // without distance attenuation.
        alSource3f(source, AL_POSITION, channel == 0 ? -1.0f : 1.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        if (sound)
            alSourcei(source, AL_BUFFER, ALint(sound->buffers[channel]));
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(2, voice.sources);
        return 0;
    }
    // The count is raised only after every AL step succeeded, so a failed voice never holds a
    // sound alive.
    if (sound)
        sound->voices += 1;
    const VoiceHandle handle = nextHandle++;
    voices[handle] = voice;
    return handle;
}

OpenAlAudioDevice::Voice* OpenAlAudioDevice::FindVoice(VoiceHandle handle)
{
    auto it = voices.find(handle);
    if (it == voices.end())
        return nullptr;
    // The context is switched only when the handle is valid, so unknown handles cost no AL call.
    MakeCurrent();
    return &it->second;
}

void OpenAlAudioDevice::DropQueuedBlocks(const Voice& voice)
{
    for (ALuint source : voice.sources) {
        ALint queued = 0;
        // Called after the sources are stopped. Every queued buffer on each source is unqueued and
        // deleted.
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        std::vector<ALuint> buffers(queued);
        if (queued > 0) {
            alSourceUnqueueBuffers(source, queued, buffers.data());
            alDeleteBuffers(queued, buffers.data());
        }
    }
}

void OpenAlAudioDevice::DeleteVoice(VoiceHandle handle)
{
    std::lock_guard lock(mutex);
    Voice* voice = FindVoice(handle);
    if (!voice)
        return;
    // Sources are stopped before streamed blocks are unqueued and before the sources are deleted.
    alSourceStopv(2, voice->sources);
    if (voice->sound == 0)
        DropQueuedBlocks(*voice);
    alDeleteSources(2, voice->sources);
    // A streaming voice has sound 0, which is never a key in sounds, so this step only touches
    // sound voices.
    auto sound = sounds.find(voice->sound);
    if (sound != sounds.end()) {
        sound->second.voices -= 1;
        // This frees a sound that DeleteSound only marked, once no voice uses it.
        if (sound->second.deleted && sound->second.voices == 0) {
            DeleteChannelBuffers(sound->second.buffers);
            sounds.erase(sound);
        }
    }
    voices.erase(handle);
}

void OpenAlAudioDevice::SetVoiceGains(VoiceHandle handle, float left, float right)
{
    std::lock_guard lock(mutex);
    if (Voice* voice = FindVoice(handle)) {
        // Each gain is clamped to 0..1, so 1.5 plays as 1.
        alSourcef(voice->sources[0], AL_GAIN, std::clamp(left, 0.0f, 1.0f));
        alSourcef(voice->sources[1], AL_GAIN, std::clamp(right, 0.0f, 1.0f));
    }
}

void OpenAlAudioDevice::SetVoicePitch(VoiceHandle handle, float ratio)
{
    std::lock_guard lock(mutex);
    // A ratio of 0 or below is ignored and leaves the current pitch.
    if (Voice* voice = FindVoice(handle); voice && ratio > 0.0f)
        for (ALuint source : voice->sources)
            alSourcef(source, AL_PITCH, ratio);
}

void OpenAlAudioDevice::SetVoiceLooping(VoiceHandle handle, bool looping)
{
    std::lock_guard lock(mutex);
    // Looping applies only to voices with a sound; streaming voices keep their setting.
    if (Voice* voice = FindVoice(handle); voice && voice->sound != 0)
        for (ALuint source : voice->sources)
            alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioDevice::SetVoiceOffset(VoiceHandle handle, int64_t frame)
{
    std::lock_guard lock(mutex);
    Voice* voice = FindVoice(handle);
    if (!voice || voice->sound == 0 || frame < 0)
        return;
    auto sound = sounds.find(voice->sound);
    // The offset must lie inside the sound: with 2000 frames, frame 1999 is accepted and 2000 is
    // ignored.
    if (sound == sounds.end() || frame >= sound->second.frames)
        return;
    for (ALuint source : voice->sources)
        alSourcei(source, AL_SAMPLE_OFFSET, ALint(frame));
}

void OpenAlAudioDevice::PlayVoice(VoiceHandle handle)
{
    std::lock_guard lock(mutex);
    if (Voice* voice = FindVoice(handle))
        alSourcePlayv(2, voice->sources); // both channels start on the same frame
}

void OpenAlAudioDevice::PauseVoice(VoiceHandle handle)
{
    std::lock_guard lock(mutex);
    if (Voice* voice = FindVoice(handle))
        alSourcePausev(2, voice->sources);
}

void OpenAlAudioDevice::StopVoice(VoiceHandle handle)
{
    std::lock_guard lock(mutex);
    Voice* voice = FindVoice(handle);
    if (!voice)
        return;
    alSourceStopv(2, voice->sources);
    // A stopped streaming voice drops its unplayed blocks. A sound voice is rewound to its first
    // frame.
    if (voice->sound == 0)
        DropQueuedBlocks(*voice);
    alSourceRewindv(2, voice->sources);
}

AudioDevice::VoiceState OpenAlAudioDevice::GetVoiceState(VoiceHandle handle)
{
    std::lock_guard lock(mutex);
    Voice* voice = FindVoice(handle);
    if (!voice)
        return VoiceState::Stopped;
    ALint state = AL_STOPPED;
    // Only the left source is read, since every play, pause and stop call acts on both sources
    // together.
    alGetSourcei(voice->sources[0], AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return VoiceState::Playing;
    return state == AL_PAUSED ? VoiceState::Paused : VoiceState::Stopped;
}

bool OpenAlAudioDevice::QueueVoiceBlock(VoiceHandle handle, const AudioFormat& format, std::span<const uint8_t> data)
{
    if (!DataFits(format, data))
        return false;
    std::lock_guard lock(mutex);
    Voice* voice = FindVoice(handle);
    if (!voice || voice->sound != 0)
        return false;
    // Each source gets its own buffer so the two queues can be unwound separately.
    uint32_t buffers[2] = {0, 0};
    if (!FillChannelBuffers(format, data, buffers))
        return false;
    // Mono data fills one buffer shared by both slots. A separate copy is made so that each source
    // queues and later unqueues a distinct buffer.
    if (buffers[1] == buffers[0]) {
        ALuint copy = 0;
        alGenBuffers(1, &copy);
        alBufferData(copy, MonoFormat(format), data.data(), ALsizei(data.size()), format.sampleRate);
        buffers[1] = copy;
    }
    alGetError();
    for (int channel = 0; channel < 2; ++channel)
        alSourceQueueBuffers(voice->sources[channel], 1, &buffers[channel]);
    if (alGetError() != AL_NO_ERROR) {
        // On error every block queued on this voice is dropped, along with the new buffers.
        DropQueuedBlocks(*voice);
        DeleteChannelBuffers(buffers);
        return false;
    }
    return true;
}

int OpenAlAudioDevice::PendingVoiceBlocks(VoiceHandle handle)
{
    std::lock_guard lock(mutex);
    Voice* voice = FindVoice(handle);
    if (!voice || voice->sound != 0)
        return 0;
    // Both sources run in step; unwind the same number from each.
    ALint processed = 0;
    alGetSourcei(voice->sources[0], AL_BUFFERS_PROCESSED, &processed);
    ALint processedRight = 0;
    alGetSourcei(voice->sources[1], AL_BUFFERS_PROCESSED, &processedRight);
    // Example: if the left source has finished 3 blocks and the right 2, then 2 are unqueued and
    // deleted from each, so the queues stay the same length.
    processed = std::min(processed, processedRight);
    if (processed > 0) {
        std::vector<ALuint> buffers(processed);
        for (ALuint source : voice->sources) {
            alSourceUnqueueBuffers(source, processed, buffers.data());
            alDeleteBuffers(processed, buffers.data());
        }
    }
    ALint queued = 0;
    alGetSourcei(voice->sources[0], AL_BUFFERS_QUEUED, &queued);
    // The count left on the left source is returned, including the block now playing.
    return queued;
}

void OpenAlAudioDevice::SetListenerGain(float gain)
{
    std::lock_guard lock(mutex);
    MakeCurrent();
    // The gain is clamped to 0..1 before it reaches the listener.
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

float OpenAlAudioDevice::GetListenerGain()
{
    std::lock_guard lock(mutex);
    MakeCurrent();
    ALfloat gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

} // namespace Kiva
