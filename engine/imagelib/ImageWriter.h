// Writes 0xAARRGGBB pixels to disk as JPEG (RGB, quality 80, alpha dropped)
// through libjpeg or as 8-bit RGBA PNG through libpng. Writes only the file
// it is given, never through archives.
#pragma once

#include <cstdint>
#include <string>

namespace Kiva {

class ImageWriter {
public:
    // pixels holds width x height values, rows top to bottom. Both return
    // whether the whole file was written; a failed write leaves no file.
    static bool WriteJPEG(const std::string& fileName, const uint32_t* pixels, int32_t width, int32_t height);
    static bool WritePNG(const std::string& fileName, const uint32_t* pixels, int32_t width, int32_t height);
};

} // namespace Kiva
