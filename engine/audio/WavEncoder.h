// Writes decoded sounds as WAV file bytes: plain PCM files, and the sound
// cache's files with a "dep " source record and "xor "-masked samples.
// Pure byte building; writes no files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/DecodedSound.h"

namespace Kiva {

class WavEncoder {
public:
    // "RIFF", "WAVE", a 16-byte PCM "fmt " chunk and the "data" chunk.
    static std::vector<uint8_t> EncodePlain(const DecodedSound& sound);
    // As plain, with "dep " (source name, its last-write time) and "xor " (key)
    // between "fmt " and "data", and every sample byte combined with the key.
    static std::vector<uint8_t> EncodeCached(const DecodedSound& sound, const std::string& sourceName,
                                             uint64_t sourceWriteTime, uint8_t key);
};

} // namespace Kiva
