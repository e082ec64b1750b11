/*
 * Wraps files opened by the file layer as SoundFile objects. Reads are split into int-sized
 * pieces, seeks are limited to 32-bit offsets, and Size measures the file by seeking to the end
 * and back.
 */
#include "engine/audio/PakSoundFileReader.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/resource/PakAccess.h"

namespace Kiva {
namespace {

class PakSoundFile : public SoundFile {
public:
    explicit PakSoundFile(PakFile* f) : file(f) {}

    size_t Read(void* destination, size_t bytes) override
    {
        // The file layer counts in int: read large requests in pieces.
        size_t total = 0;
        auto* out = static_cast<uint8_t*>(destination);
        while (total < bytes) {
            int piece = int(std::min<size_t>(bytes - total, size_t(std::numeric_limits<int>::max())));
            // A short or failed piece ends the loop, and the bytes read so far are returned.
            int got = PakRead(out + total, 1, piece, file.get());
            if (got <= 0)
                break;
            total += size_t(got);
        }
        return total;
    }
    bool Seek(int64_t offset, SeekFrom from) override
    {
        // Offsets outside the int32 range are refused rather than truncated.
        if (offset > std::numeric_limits<int32_t>::max() || offset < std::numeric_limits<int32_t>::min())
            return false;
        int origin = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
        return PakSeek(file.get(), int32_t(offset), origin) == 0;
    }
    int64_t Tell() override { return PakTell(file.get()); }
    int64_t Size() override
    {
        // The position is restored afterwards, so the size can be asked for in the middle of
        // reading.
        int position = PakTell(file.get());
        PakSeek(file.get(), 0, SEEK_END);
        int size = PakTell(file.get());
        PakSeek(file.get(), position, SEEK_SET);
        return size;
    }

private:
    PakFilePtr file;
};

} // namespace

std::unique_ptr<SoundFile> PakSoundFileReader::Open(const std::string& path)
{
    // Opened for binary reading; a null result from the file layer means the file could not be
    // opened.
    PakFile* file = PakOpen(path, "rb");
    if (file == nullptr)
        return nullptr;
    return std::make_unique<PakSoundFile>(file);
}

} // namespace Kiva
