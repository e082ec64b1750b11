// Turns an image file name into pixels (extension search, TGA, JPEG, PNG, GIF,
// JPEG 2000, separate alpha files) and writes JPEG and PNG files. Needs the
// decoders, the file layer and MemoryImage; never touches the display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/MemoryImage.h"
#include "engine/imagelib/PixelBuffer.h"

namespace Kiva {

class ImageLib {
public:
    // The colour of images made from an alpha file alone; 0xFFFFFF unless a
    // loader sets another one for the duration of one load.
    static void SetAlphaColor(uint32_t rgb);
    static uint32_t GetAlphaColor();

    // Decodes name (".tga", ".jpg", ".png", ".gif", ".j2k", ".jp2", in that
    // order when the name has no extension); with lookForAlphaImage the
    // files "_" + file name and the name with its last character replaced
    // by "_" are tried as alpha images. False (out empty) when nothing loads.
    static bool GetPixels(const std::string& name, bool lookForAlphaImage, PixelBuffer& out);
    // The same as a new image whose filePath is name; null when nothing loads.
    static std::unique_ptr<MemoryImage> GetImage(const std::string& name, bool lookForAlphaImage);

    static bool WriteJPEG(const std::string& fileName, const MemoryImage& image);
    static bool WritePNG(const std::string& fileName, const MemoryImage& image);
};

} // namespace Kiva
