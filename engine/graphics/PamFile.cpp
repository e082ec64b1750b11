/*
 * Converts between MemoryImage pixels and PAM files: Write emits a fixed P7 header for four 8-bit
 * channels and then each pixel as R, G, B, A bytes, and Read parses the header line by line up to
 * ENDHDR, reads the raw bytes and repacks them into 0xAARRGGBB words for SetBits.
 */
#include "engine/graphics/PamFile.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace Kiva {

bool PamFile::Write(const std::string& path, const MemoryImage& image)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out << "P7\nWIDTH " << image.width << "\nHEIGHT " << image.height
        << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    const uint32_t* p = image.GetBits();
    // For an empty image the count is zero, so the loop never reads p and only the header is
    // written.
    size_t count = size_t(image.width) * size_t(image.height);
    std::vector<char> bytes(count * 4);
    for (size_t i = 0; i < count; ++i) {
        // Unpacks 0xAARRGGBB into R, G, B, A order: 0x80FF0000 becomes the bytes FF 00 00 80.
        bytes[i * 4 + 0] = char((p[i] >> 16) & 0xFF);
        bytes[i * 4 + 1] = char((p[i] >> 8) & 0xFF);
        bytes[i * 4 + 2] = char(p[i] & 0xFF);
        bytes[i * 4 + 3] = char(p[i] >> 24);
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool PamFile::Read(const std::string& path, MemoryImage& image)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != "P7")
        return false;
    // Starting at -1 makes a header without WIDTH or HEIGHT fail the check below; MAXVAL, TUPLTYPE
    // and unknown keys are skipped.
    int32_t w = -1, h = -1, depth = 0;
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "WIDTH")
            words >> w;
        else if (key == "HEIGHT")
            words >> h;
        else if (key == "DEPTH")
            words >> depth;
    }
    // Caps each side at 16384, which bounds the byte buffer allocated next.
    constexpr int32_t maxSide = 1 << 14;
    if (w < 0 || h < 0 || w > maxSide || h > maxSide || depth != 4)
        return false;
    std::vector<unsigned char> bytes(size_t(w) * size_t(h) * 4);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (uint32_t(bytes[i * 4 + 3]) << 24) | (uint32_t(bytes[i * 4]) << 16) |
                    (uint32_t(bytes[i * 4 + 1]) << 8) | uint32_t(bytes[i * 4 + 2]);
    image.SetBits(pixels.data(), w, h);
    return true;
}

} // namespace Kiva
