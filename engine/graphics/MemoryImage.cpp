#include "engine/graphics/MemoryImage.h"

namespace Kiva {

void MemoryImage::Create(int32_t w, int32_t h)
{
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    bits.assign(size_t(width) * size_t(height), 0);
}

void MemoryImage::FillRect(const Rect& rect, const Color& color, int32_t)
{
    Rect r = rect.Intersection({0, 0, width, height});
    if (r.width <= 0 || r.height <= 0)
        return;
    uint32_t packed = color.ToInt();
    for (int32_t y = r.y; y < r.y + r.height; ++y) {
        uint32_t* row = bits.data() + size_t(y) * size_t(width);
        for (int32_t x = r.x; x < r.x + r.width; ++x) {
            if (color.alpha == 255) {
                row[x] = packed;
                continue;
            }
            uint32_t d = row[x];
            int32_t dA = int32_t(d >> 24);
            int32_t newA = dA + ((255 - dA) * color.alpha) / 255;
            if (newA == 0)
                continue;
            int32_t w = (color.alpha * 255) / newA;
            auto mix = [w](int32_t c, int32_t dc) { return ((c * w) + dc * (256 - w)) >> 8; };
            int32_t red = mix(color.red, int32_t((d >> 16) & 0xFF));
            int32_t green = mix(color.green, int32_t((d >> 8) & 0xFF));
            int32_t blue = mix(color.blue, int32_t(d & 0xFF));
            row[x] = (uint32_t(newA) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue);
        }
    }
}

void MemoryImage::ClearRect(const Rect& rect)
{
    Rect r = rect.Intersection({0, 0, width, height});
    for (int32_t y = r.y; y < r.y + r.height; ++y)
        for (int32_t x = r.x; x < r.x + r.width; ++x)
            bits[size_t(y) * size_t(width) + size_t(x)] = 0;
}

} // namespace Kiva
