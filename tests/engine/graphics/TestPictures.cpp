/*
 * Builds the three test pictures as pixel vectors and copies each one into a MemoryImage with
 * SetBits. Every pixel holds alpha in the top byte, followed by red, green and blue. Red and green
 * are scaled from x and y, so a pixel's colour shows where it came from.
 */
#include "TestPictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kiva::Test {

MemoryImage Background(int32_t w, int32_t h)
{
    std::vector<uint32_t> p(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            p[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | (uint32_t(x * 255 / std::max(w - 1, 1)) << 16) |
                                                   (uint32_t(y * 255 / std::max(h - 1, 1)) << 8) | 0x40u;
    MemoryImage image;
    image.SetBits(p.data(), w, h);
    return image;
}

MemoryImage Sprite()
{
    std::vector<uint32_t> p(256);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            // These are doubled offsets from the centre at 7.5, kept as integers: x = 0 gives dx =
            // -15, and x = 15 gives 15.
            int32_t dx = 2 * x - 15, dy = 2 * y - 15;
            int32_t d2 = dx * dx + dy * dy;
            // The squared doubled distance picks the band: below 49 (radius 3.5) is a transparent
            // hole, below 121 (5.5) is alpha 0x80, below 225 (7.5) is opaque, and the corners
            // outside get alpha (x + y) * 8, at most 240.
            uint32_t alpha = d2 < 49 ? 0 : (d2 < 121 ? 0x80 : (d2 < 225 ? 0xFF : (x + y) * 8));
            uint32_t rgb = x < 8 ? (y < 8 ? 0xFF2020 : 0x20FF20) : (y < 8 ? 0x2020FF : 0xFFFF20);
            p[size_t(y) * 16 + size_t(x)] = (alpha << 24) | rgb;
        }
    MemoryImage image;
    image.SetBits(p.data(), 16, 16);
    return image;
}

MemoryImage SoftDisc(int32_t size)
{
    std::vector<uint32_t> p(size_t(size) * size_t(size));
    const float middle = float(size - 1) / 2, radius = float(size) / 2;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            // The distance from the centre is divided by half the size, so d is 1 at the rim and
            // alpha is 0 there and beyond.
            const float d = std::hypot(float(x) - middle, float(y) - middle) / radius;
            const auto alpha = uint32_t(std::max(0.0f, 1.0f - d) * 255.0f);
            p[size_t(y) * size_t(size) + size_t(x)] =
                (alpha << 24) | (uint32_t(x * 255 / size) << 16) | (uint32_t(y * 255 / size) << 8) | 0x80u;
        }
    MemoryImage image;
    image.SetBits(p.data(), size, size);
    return image;
}

} // namespace Kiva::Test
