// Feeds arbitrary bytes to the Ogg Vorbis reader: opening and decoding must
// refuse bad input without crashing, whatever length the stream claims.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/MemorySoundFile.h"
#include "engine/audio/OggStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto stream = Kiva::OggStream::Open(std::make_unique<Kiva::MemorySoundFile>(std::span<const uint8_t>(data, size)));
    if (stream)
        Kiva::PcmStream::DecodeAll(*stream);
    return 0;
}
