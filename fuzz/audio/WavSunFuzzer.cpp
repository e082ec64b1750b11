// Feeds arbitrary bytes to the WAV and Sun audio readers: they must refuse bad
// input without crashing and never allocate more than the input could hold.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/MemorySoundFile.h"
#include "engine/audio/SunAudioDecoder.h"
#include "engine/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    Kiva::MemorySoundFile wav(bytes);
    if (auto sound = Kiva::WavDecoder::Decode(wav); sound && sound->samples.size() > size)
        __builtin_trap();
    Kiva::MemorySoundFile sun(bytes);
    if (auto sound = Kiva::SunAudioDecoder::Decode(sun); sound && sound->samples.size() > 2 * size)
        __builtin_trap();
    return 0;
}
