#include "engine/imagelib/TgaDecoder.h"

#include <cstdio>

#include "engine/resource/PakAccess.h"

namespace Kiva {

bool TgaDecoder::Read(PakFile* file, PixelBuffer& out)
{
    out = PixelBuffer();
    uint8_t header[18];
    if (PakRead(header, 1, 18, file) != 18)
        return false;
    int64_t width = header[12] | (header[13] << 8);
    int64_t height = header[14] | (header[15] << 8);
    uint8_t bitsPerPixel = header[16];
    uint8_t descriptor = header[17];
    if (bitsPerPixel != 32 || descriptor != 0x28)
        return false;
    // The pixels must all be there before memory is taken for them.
    int start = PakTell(file);
    PakSeek(file, 0, SEEK_END);
    int64_t available = int64_t(PakTell(file)) - start;
    PakSeek(file, start, SEEK_SET);
    if (available < width * height * 4 || !out.Allocate(width, height))
        return false;
    int count = int(width * height);
    if (PakRead(out.pixels.data(), 4, count, file) != count) {
        out = PixelBuffer();
        return false;
    }
    // B, G, R, A bytes are the 0xAARRGGBB value in little-endian memory.
    return true;
}

} // namespace Kiva
