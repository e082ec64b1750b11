// Reads baseline and progressive JPEG files through libjpeg, fed from the
// file layer in blocks; a file that ends early is completed with a fake
// end-of-image marker. Needs libjpeg; never ends the process on bad data.
#pragma once

#include "engine/imagelib/PixelBuffer.h"
#include "engine/resource/PakFile.h"

namespace Kiva {

class JpegDecoder {
public:
    // Decodes file from its current position (1 or 3 components); false (out
    // left empty) when the library reports a fatal error, the file is empty
    // or the size is not allowed.
    static bool Read(PakFile* file, PixelBuffer& out);
};

} // namespace Kiva
