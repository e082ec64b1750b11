// Reads the one accepted TGA layout: uncompressed 32 bits per pixel, B G R A
// bytes, descriptor 0x28 (8 alpha bits, top-left origin). Reads through the
// file layer; needs nothing else.
#pragma once

#include "engine/imagelib/PixelBuffer.h"
#include "engine/resource/PakFile.h"

namespace Kiva {

class TgaDecoder {
public:
    // Decodes file from its current position; false (out left empty) for any
    // other layout, a size that is not allowed or data that ends early.
    static bool Read(PakFile* file, PixelBuffer& out);
};

} // namespace Kiva
