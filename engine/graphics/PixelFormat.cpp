/*
 * Fills a PixelFormat's shift, bit count, scaling table and saturation table for each channel from
 * its mask.
 */
#include "engine/graphics/PixelFormat.h"

#include <bit>
#include <cstddef>

namespace Kiva {

namespace {

void BuildChannel(uint32_t mask, int32_t& shift, int32_t& bits, std::array<uint32_t, 256>& table,
                  std::vector<uint32_t>& saturate)
{
    // A zero mask gets shift 0 rather than countr_zero's 32.
    shift = mask == 0 ? 0 : std::countr_zero(mask);
    bits = std::popcount(mask);
    for (uint32_t v = 0; v < 256; ++v)
        table[v] = uint32_t((uint64_t(v) * mask / 255) & mask);
    uint32_t top = (1u << bits) - 1;
    // 2 * 2^bits - 1 entries cover the sum of two full channel values, for example 31 + 31 = 62
    // for five bits.
    saturate.resize(size_t(2) * (size_t(1) << bits) - 1);
    for (uint32_t i = 0; i < saturate.size(); ++i)
        saturate[i] = i < top ? i : top;
}

} // namespace

PixelFormat::PixelFormat(int32_t bpp, uint32_t red, uint32_t green, uint32_t blue)
    : bitsPerPixel(bpp), redMask(red), greenMask(green), blueMask(blue)
{
    BuildChannel(redMask, redShift, redBits, redTable, redSaturate);
    BuildChannel(greenMask, greenShift, greenBits, greenTable, greenSaturate);
    BuildChannel(blueMask, blueShift, blueBits, blueTable, blueSaturate);
}

} // namespace Kiva
