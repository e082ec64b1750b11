// One open file that the sound and music readers decode from: reads, seeks,
// position and size. Closed when destroyed. Implementations decide where the
// bytes come from (plain files, memory, the game's file layer).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Kiva {

class SoundFile {
public:
    enum class SeekFrom { Start, Current, End };

    virtual ~SoundFile() = default;

    // Reads up to bytes; returns how many were read (short at the end).
    virtual size_t Read(void* destination, size_t bytes) = 0;
    // False when the target lies before the start; a target past the end is allowed.
    virtual bool Seek(int64_t offset, SeekFrom from) = 0;
    virtual int64_t Tell() = 0;
    virtual int64_t Size() = 0;

    // Whole-value readers; false when the file ends first.
    bool ReadExact(void* destination, size_t bytes) { return Read(destination, bytes) == bytes; }
    bool ReadU16Le(uint16_t& value);
    bool ReadU32Le(uint32_t& value);
    bool ReadU64Le(uint64_t& value);
    bool ReadU32Be(uint32_t& value);
    // Bytes between the position and the end (0 when past the end).
    int64_t Remaining();
};

} // namespace Kiva
