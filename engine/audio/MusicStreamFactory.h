// Opens a music file as a stream by its extension: "wav", "ogg" and "mp3"
// (in any case) as sample streams, anything else as a tracker module.
// Reads through a SoundFileReader.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/PcmStream.h"
#include "engine/audio/SoundFileReader.h"

namespace Kiva {

class MusicStreamFactory {
public:
    // The text after the last "." of the path, lower-cased; empty without a ".".
    static std::string Extension(const std::string& path);
    // Null when the file is missing or not playable.
    static std::unique_ptr<PcmStream> Open(SoundFileReader& files, const std::string& path);
};

} // namespace Kiva
