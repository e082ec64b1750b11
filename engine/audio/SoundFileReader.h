// Opens the files that sounds and music are read from, by path ("rb").
// The application supplies one over its file layer; PlainSoundFileReader reads
// the file system directly. Knows nothing about audio formats.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/SoundFile.h"

namespace Kiva {

class SoundFileReader {
public:
    virtual ~SoundFileReader() = default;
    // Null when the file cannot be opened.
    virtual std::unique_ptr<SoundFile> Open(const std::string& path) = 0;
};

} // namespace Kiva
