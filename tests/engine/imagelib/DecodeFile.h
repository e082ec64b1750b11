// Runs one decoder on a file through the file layer, for the decoder tests.
#pragma once

#include <string>

#include "engine/imagelib/PixelBuffer.h"
#include "engine/resource/PakAccess.h"

namespace Kiva {

template <typename Decoder>
bool DecodeFile(const std::string& path, PixelBuffer& out)
{
    PakFilePtr file(PakOpen(path, "rb"));
    return file != nullptr && Decoder::Read(file.get(), out);
}

} // namespace Kiva
