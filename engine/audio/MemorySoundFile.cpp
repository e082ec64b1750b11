/*
 * Reads and seeks over an owned copy of bytes as if it were a file, clamping reads at the end.
 */
#include "engine/audio/MemorySoundFile.h"

#include <algorithm>
#include <cstring>

namespace Kiva {

size_t MemorySoundFile::Read(void* destination, size_t count)
{
    if (position >= Size())
        return 0;
    const size_t available = std::min<size_t>(count, size_t(Size() - position));
    std::memcpy(destination, bytes.data() + position, available);
    position += int64_t(available);
    return available;
}

bool MemorySoundFile::Seek(int64_t offset, SeekFrom from)
{
    const int64_t base = from == SeekFrom::Start ? 0 : from == SeekFrom::Current ? position : Size();
    // The target may lie past the end, where later reads return 0, but not before 0. At position
    // 10, Current with -11 fails.
    if (offset < -base)
        return false;
    position = base + offset;
    return true;
}

} // namespace Kiva
