// Opens sound files through the process's file layer: names in a mounted
// archive come from it, all others from the disk (relative to the working
// folder). Needs only SoundFileReader and the file layer's free functions.
#pragma once

#include "engine/audio/SoundFileReader.h"

namespace Kiva {

class PakSoundFileReader : public SoundFileReader {
public:
    std::unique_ptr<SoundFile> Open(const std::string& path) override;
};

} // namespace Kiva
