/*
 * Finds and decodes image files by name and writes MemoryImage contents out. DecodeByExtension
 * tries the decoders in kFormats whose extension fits the name. GetPixels may merge a second,
 * alpha-only file into the result, taking alpha from that file's low byte. GetImage copies the
 * merged pixels into a new MemoryImage. The colour used for alpha-only images is shared
 * process-wide through an atomic.
 */
#include "engine/imagelib/ImageLib.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

#include "engine/imagelib/GifDecoder.h"
#include "engine/imagelib/ImageWriter.h"
#include "engine/imagelib/Jpeg2000Decoder.h"
#include "engine/imagelib/JpegDecoder.h"
#include "engine/imagelib/PngDecoder.h"
#include "engine/imagelib/TgaDecoder.h"
#include "engine/resource/PakAccess.h"

namespace Kiva {

namespace {

// Kept to 24 bits by SetAlphaColor so it can be ORed under an alpha byte.
std::atomic<uint32_t> alphaColor{0xFFFFFF};

struct Format {
    const char* extension;
    bool (*read)(PakFile*, PixelBuffer&);
};

// The order sets the search order for names without an extension.
constexpr Format kFormats[] = {
    {".tga", TgaDecoder::Read},  {".jpg", JpegDecoder::Read},      {".png", PngDecoder::Read},
    {".gif", GifDecoder::Read},  {".j2k", Jpeg2000Decoder::Read},  {".jp2", Jpeg2000Decoder::Read},
};

size_t LastSeparator(const std::string& name) { return name.find_last_of("/\\"); }

bool EqualNoCase(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
        return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
    });
}

// Decodes the file of one name as given, trying the formats its extension allows.
bool DecodeByExtension(const std::string& name, PixelBuffer& out)
{
    size_t separator = LastSeparator(name);
    size_t dot = name.rfind('.');
    // A dot before the last separator belongs to a directory: "maps.v2/tree" has no extension.
    bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    std::string extension = hasExtension ? name.substr(dot) : "";
    std::string base = hasExtension ? name.substr(0, dot) : name;
    // An opened file that fails to decode does not stop the search; the next matching format is
    // tried.
    for (const Format& format : kFormats) {
        if (hasExtension && !EqualNoCase(extension, format.extension))
            continue;
        // The name's own spelling of the extension first, then the usual one,
        // so that case-sensitive disks find both.
        PakFilePtr file(PakOpen(base + (hasExtension ? extension : format.extension), "rb"));
        // Example: "pic.PNG" opens "pic.PNG" and, failing that, "pic.png".
        if (file == nullptr && hasExtension && extension != format.extension)
            file.reset(PakOpen(base + format.extension, "rb"));
        if (file != nullptr && format.read(file.get(), out))
            return true;
    }
    out = PixelBuffer();
    return false;
}

} // namespace

void ImageLib::SetAlphaColor(uint32_t rgb) { alphaColor = rgb & 0xFFFFFF; }

uint32_t ImageLib::GetAlphaColor() { return alphaColor; }

bool ImageLib::GetPixels(const std::string& name, bool lookForAlphaImage, PixelBuffer& out)
{
    bool haveColour = DecodeByExtension(name, out);
    if (!lookForAlphaImage)
        return haveColour;

    PixelBuffer alpha;
    size_t separator = LastSeparator(name);
    size_t fileStart = separator == std::string::npos ? 0 : separator + 1;
    std::string underscored = name.substr(0, fileStart) + "_" + name.substr(fileStart);
    // The alpha file is decoded without an alpha search of its own. For "dir/tree" the candidates
    // are "dir/_tree" and then "dir/tre_".
    bool haveAlpha = GetPixels(underscored, false, alpha);
    if (!haveAlpha && !name.empty())
        haveAlpha = GetPixels(name.substr(0, name.size() - 1) + "_", false, alpha);
    if (!haveAlpha)
        return haveColour;

    if (haveColour) {
        // The alpha file's low byte becomes each pixel's alpha; if the sizes differ, the colour
        // image is kept unchanged.
        if (alpha.width == out.width && alpha.height == out.height)
            for (size_t i = 0; i < out.pixels.size(); ++i)
                out.pixels[i] = (out.pixels[i] & 0x00FFFFFF) | ((alpha.pixels[i] & 0xFF) << 24);
        return true;
    }
    uint32_t colour = GetAlphaColor();
    // With no colour file, the alpha file alone gives the image: its low byte becomes alpha over
    // the shared colour.
    for (uint32_t& pixel : alpha.pixels)
        pixel = ((pixel & 0xFF) << 24) | colour;
    out = std::move(alpha);
    return true;
}

std::unique_ptr<MemoryImage> ImageLib::GetImage(const std::string& name, bool lookForAlphaImage)
{
    PixelBuffer pixels;
    if (!GetPixels(name, lookForAlphaImage, pixels))
        return nullptr;
    auto image = std::make_unique<MemoryImage>(pixels.width, pixels.height);
    std::copy(pixels.pixels.begin(), pixels.pixels.end(), image->GetBits());
    image->filePath = name;
    return image;
}

bool ImageLib::WriteJPEG(const std::string& fileName, const MemoryImage& image)
{
    return ImageWriter::WriteJPEG(fileName, image.GetBits(), image.width, image.height);
}

bool ImageLib::WritePNG(const std::string& fileName, const MemoryImage& image)
{
    return ImageWriter::WritePNG(fileName, image.GetBits(), image.width, image.height);
}

} // namespace Kiva
