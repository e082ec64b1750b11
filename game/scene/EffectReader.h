// Reads and writes the bytes of an effect file: a 16-byte header (two
// reserved words, the first record's offset 16, the record count) followed by
// 400-byte emitter definitions. Needs EmitterDefinition; touches no files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/scene/EmitterDefinition.h"

class EffectReader {
public:
    // False (out empty) unless the header is whole, names offset 16 and the
    // size is exactly the header plus recordCount records. Never reads past size.
    static bool Parse(const uint8_t* data, size_t size, std::vector<EmitterDefinition>& out,
                      uint32_t* headerReserved = nullptr);
    // The file bytes for these definitions; headerReserved (two words) may be null.
    static std::vector<uint8_t> Write(const std::vector<EmitterDefinition>& definitions,
                                      const uint32_t* headerReserved = nullptr);
    // The resource key of a texture file name: the part after the last
    // backslash (or slash) without its last four characters.
    static std::string TextureKey(const EmitterDefinition& definition);
};
