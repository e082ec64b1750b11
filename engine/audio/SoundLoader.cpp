/*
 * Tries the sources for one sound name in a fixed order and returns the first that decodes. A
 * cacheable name first checks its cache WAV, which is refused when stale, then name.wav, then each
 * enabled compressed format from a table of decoders. The first compressed source that decodes is
 * written to the cache.
 */
#include "engine/audio/SoundLoader.h"

#include "engine/audio/Mp3Stream.h"
#include "engine/audio/OggStream.h"
#include "engine/audio/SunAudioDecoder.h"
#include "engine/audio/WavDecoder.h"

namespace Kiva {
namespace {

using Decoder = std::optional<DecodedSound> (*)(std::unique_ptr<SoundFile> file);

std::optional<DecodedSound> DecodeMp3(std::unique_ptr<SoundFile> file)
{
    auto stream = Mp3Stream::Open(std::move(file));
    return stream ? PcmStream::DecodeAll(*stream) : std::nullopt;
}

std::optional<DecodedSound> DecodeOgg(std::unique_ptr<SoundFile> file)
{
    auto stream = OggStream::Open(std::move(file));
    return stream ? PcmStream::DecodeAll(*stream) : std::nullopt;
}

std::optional<DecodedSound> DecodeSun(std::unique_ptr<SoundFile> file) { return SunAudioDecoder::Decode(*file); }

} // namespace

SoundLoader::SoundLoader(SoundFileReader& files, std::string dataFolder, bool decodeMp3)
    : files(files), cache(std::move(dataFolder)), decodeMp3(decodeMp3)
{
}

std::optional<DecodedSound> SoundLoader::ReadWav(const std::string& path)
{
    auto file = files.Open(path);
    if (!file)
        return std::nullopt;
    auto sound = WavDecoder::Decode(*file);
    // A stale cache file is treated like a missing one, so the search moves on.
    if (!sound || !SoundCache::IsCurrent(*sound))
        return std::nullopt;
    return sound;
}

std::optional<DecodedSound> SoundLoader::Load(const std::string& name)
{
    std::string cachePath;
    if (SoundCache::IsCacheable(name)) {
        cachePath = cache.PathFor(name);
        if (auto sound = ReadWav(cachePath))
            return sound;
        // Folders are made only after a cache miss, ahead of the write that may follow.
        SoundCache::CreateFolders(cachePath);
    }
    // A plain WAV source is returned without being written to the cache.
    if (auto sound = ReadWav(name + ".wav"))
        return sound;

    struct Source { const char* extension; Decoder decode; bool enabled; };
    const Source sources[] = {{".mp3", DecodeMp3, decodeMp3}, {".ogg", DecodeOgg, true}, {".au", DecodeSun, true}};
    for (const Source& source : sources) {
        if (!source.enabled)
            continue;
        const std::string path = name + source.extension;
        auto file = files.Open(path);
        if (!file)
            continue;
        // A file that opens but fails to decode moves on to the next format rather than ending the
        // search.
        if (auto sound = source.decode(std::move(file))) {
            if (!cachePath.empty())
                SoundCache::Write(cachePath, *sound, path);
            return sound;
        }
    }
    return std::nullopt;
}

} // namespace Kiva
