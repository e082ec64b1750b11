// Opens sound files straight from the file system through the C library.
// Needs only SoundFileReader; paths are used as given (relative to the working folder).
#pragma once

#include "engine/audio/SoundFileReader.h"

namespace Kiva {

class PlainSoundFileReader : public SoundFileReader {
public:
    std::unique_ptr<SoundFile> Open(const std::string& path) override;
};

} // namespace Kiva
