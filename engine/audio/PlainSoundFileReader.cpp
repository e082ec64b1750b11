/*
 * Opens paths with the C library in binary read mode and wraps each handle in a SoundFile whose
 * reads, seeks and position queries go straight to the matching stdio calls. The wrapper owns the
 * handle and closes it when it is destroyed.
 */
#include "engine/audio/PlainSoundFileReader.h"

#include <cstdio>

namespace Kiva {
namespace {

class PlainSoundFile : public SoundFile {
public:
    explicit PlainSoundFile(std::FILE* file) : file(file) {}
    // Closes the handle it was given. Copying is deleted so that no two wrappers close the same
    // handle.
    ~PlainSoundFile() override { std::fclose(file); }
    PlainSoundFile(const PlainSoundFile&) = delete;
    PlainSoundFile& operator=(const PlainSoundFile&) = delete;

    size_t Read(void* destination, size_t bytes) override { return std::fread(destination, 1, bytes, file); }
    bool Seek(int64_t offset, SeekFrom from) override
    {
        const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
        return std::fseek(file, long(offset), whence) == 0;
    }
    int64_t Tell() override { return std::ftell(file); }
    int64_t Size() override
    {
        // Measures the size by seeking to the end and then back to the saved position, so the read
        // position is unchanged after the call.
        const long position = std::ftell(file);
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, position, SEEK_SET);
        return size;
    }

private:
    std::FILE* file;
};

} // namespace

std::unique_ptr<SoundFile> PlainSoundFileReader::Open(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    return std::make_unique<PlainSoundFile>(file);
}

} // namespace Kiva
