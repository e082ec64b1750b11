// Reads PNG files through libpng from the file layer, expanded to 8-bit ARGB
// (16-bit channels reduced, interlaced files de-interlaced). Needs libpng;
// never ends the process or prints on bad data.
#pragma once

#include "engine/imagelib/PixelBuffer.h"
#include "engine/resource/PakFile.h"

namespace Kiva {

class PngDecoder {
public:
    // Decodes file from its current position; false (out left empty) when
    // the library reports an error, the file ends early or the size is not
    // allowed.
    static bool Read(PakFile* file, PixelBuffer& out);
};

} // namespace Kiva
