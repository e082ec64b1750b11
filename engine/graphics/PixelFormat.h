// Layout of a 16- or 32-bit pixel (channel masks, shifts and bit counts) with
// the per-channel conversion tables of the display. Needs nothing; value type.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Kiva {

class PixelFormat {
public:
    int32_t bitsPerPixel = 32;
    uint32_t redMask = 0x00FF0000;
    uint32_t greenMask = 0x0000FF00;
    uint32_t blueMask = 0x000000FF;
    int32_t redShift = 16, greenShift = 8, blueShift = 0; // lowest set bit of each mask
    int32_t redBits = 8, greenBits = 8, blueBits = 8;
    // v (0..255) -> (v * mask / 255) & mask, one table per channel.
    std::array<uint32_t, 256> redTable{}, greenTable{}, blueTable{};
    // Saturation: entry i = min(i, 2^bits - 1), 2 * 2^bits - 1 entries.
    std::vector<uint32_t> redSaturate, greenSaturate, blueSaturate;

    PixelFormat() : PixelFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF) {}
    PixelFormat(int32_t bitsPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

    static PixelFormat A8R8G8B8() { return PixelFormat(); }
    static PixelFormat R5G6B5() { return PixelFormat(16, 0xF800, 0x07E0, 0x001F); }
    static PixelFormat X1R5G5B5() { return PixelFormat(16, 0x7C00, 0x03E0, 0x001F); }

    // Packs 8-bit channels into this format (alpha is not part of the masks).
    uint32_t Pack(uint32_t red, uint32_t green, uint32_t blue) const
    {
        return redTable[red & 0xFF] | greenTable[green & 0xFF] | blueTable[blue & 0xFF];
    }
    // Reads one channel back as 8 bits, expanding short channels by shifting.
    static uint32_t Channel(uint32_t pixel, uint32_t mask, int32_t shift, int32_t bits)
    {
        return ((pixel & mask) >> shift) << (8 - bits);
    }
};

} // namespace Kiva
