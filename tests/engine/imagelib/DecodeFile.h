// Runs one decoder on a file opened through the file layer, for the decoder
// tests. Needs the file layer; reads only the file it is given.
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
