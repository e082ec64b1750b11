// Finds and decodes one sound by name in the fixed order of sources: the cache,
// name.wav, name.mp3 (only when MP3 decoding is on), name.ogg, name.au; decoded
// non-WAV sources are written to the cache. Reads through a SoundFileReader.
#pragma once

#include <optional>
#include <string>

#include "engine/audio/DecodedSound.h"
#include "engine/audio/SoundCache.h"
#include "engine/audio/SoundFileReader.h"

namespace Kiva {

class SoundLoader {
public:
    SoundLoader(SoundFileReader& files, std::string dataFolder, bool decodeMp3);

    // Nullopt when no source provides the sound. Writing the cache may fail
    // without failing the load.
    std::optional<DecodedSound> Load(const std::string& name);
    // A WAV file, refused when it is a cache file whose source has changed.
    std::optional<DecodedSound> ReadWav(const std::string& path);

private:
    SoundFileReader& files;
    SoundCache cache;
    bool decodeMp3;
};

} // namespace Kiva
