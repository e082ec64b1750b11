// Reads JPEG 2000 files (".j2k" code streams and ".jp2" files, told apart by
// their signature) through OpenJPEG with stream callbacks over the file
// layer. Every pixel gets alpha 0xFF. Needs OpenJPEG; never prints.
#pragma once

#include "engine/imagelib/PixelBuffer.h"
#include "engine/resource/PakFile.h"

namespace Kiva {

class Jpeg2000Decoder {
public:
    // Decodes file from its start at full resolution; false (out left empty)
    // when the signature is unknown, the library fails or the size is not
    // allowed.
    static bool Read(PakFile* file, PixelBuffer& out);
};

} // namespace Kiva
