// Reads and writes 32-bit images as PAM files (the netpbm header followed by
// RGBA bytes): screenshots until PNG writing exists, and test images.
// Needs MemoryImage and the C++ streams only.
#pragma once

#include <string>

#include "engine/graphics/MemoryImage.h"

namespace Kiva {

class PamFile {
public:
    static bool Write(const std::string& path, const MemoryImage& image);
    // Replaces image's pixels; false when the file is missing or malformed.
    static bool Read(const std::string& path, MemoryImage& image);
};

} // namespace Kiva
