// A sound file over bytes held in memory, for data that is already loaded
// (tracker modules, tests, fuzzing). Owns a copy of the bytes.
#pragma once

#include <span>
#include <vector>

#include "engine/audio/SoundFile.h"

namespace Kiva {

class MemorySoundFile : public SoundFile {
public:
    explicit MemorySoundFile(std::span<const uint8_t> bytes) : bytes(bytes.begin(), bytes.end()) {}

    size_t Read(void* destination, size_t count) override;
    bool Seek(int64_t offset, SeekFrom from) override;
    int64_t Tell() override { return position; }
    int64_t Size() override { return int64_t(bytes.size()); }

private:
    std::vector<uint8_t> bytes;
    int64_t position = 0;
};

} // namespace Kiva
