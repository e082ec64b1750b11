// Reads the first image of a GIF87a / GIF89a file with its own LZW decoder:
// palette colours, the transparent index of a graphic control extension,
// interlaced row order. Reads through the file layer; needs nothing else.
#pragma once

#include "engine/imagelib/PixelBuffer.h"
#include "engine/resource/PakFile.h"

namespace Kiva {

class GifDecoder {
public:
    // Decodes file from its current position; false (out left empty) for a
    // wrong signature, a size that is not allowed, a bad LZW code or data
    // that ends before every pixel was decoded.
    static bool Read(PakFile* file, PixelBuffer& out);
};

} // namespace Kiva
