// Feeds arbitrary bytes to the sound cache reader as a cache file: the read
// with its source check must refuse bad input without crashing.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/MemorySoundFile.h"
#include "engine/audio/SoundFileReader.h"
#include "engine/audio/SoundLoader.h"

namespace {

// Serves the fuzz input under every path.
class InputReader : public Kiva::SoundFileReader {
public:
    explicit InputReader(std::span<const uint8_t> bytes) : bytes(bytes) {}
    std::unique_ptr<Kiva::SoundFile> Open(const std::string&) override
    {
        return std::make_unique<Kiva::MemorySoundFile>(bytes);
    }

private:
    std::span<const uint8_t> bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputReader reader({data, size});
    Kiva::SoundLoader loader(reader, "", false);
    if (auto sound = loader.ReadWav("cached/sound.wav"); sound && sound->samples.size() > size)
        __builtin_trap();
    return 0;
}
