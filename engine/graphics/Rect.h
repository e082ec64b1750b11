// Integer rectangle (x, y, width, height) in pixels.
// Needs nothing; plain value type.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Kiva {

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    constexpr bool operator==(const Rect&) const = default;

    // Larger left/top, smaller right/bottom. A negative width or height gives
    // the empty rectangle (0, 0, 0, 0); a zero one is kept as it is.
    constexpr Rect Intersection(const Rect& o) const
    {
        int64_t left = std::max<int64_t>(x, o.x);
        int64_t top = std::max<int64_t>(y, o.y);
        int64_t right = std::min<int64_t>(int64_t(x) + width, int64_t(o.x) + o.width);
        int64_t bottom = std::min<int64_t>(int64_t(y) + height, int64_t(o.y) + o.height);
        if (right < left || bottom < top)
            return Rect{};
        return Rect{int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
    }

    // Strict overlap: rectangles that only touch at an edge do not intersect.
    constexpr bool Intersects(const Rect& o) const
    {
        return int64_t(o.x) < int64_t(x) + width && int64_t(x) < int64_t(o.x) + o.width &&
               int64_t(o.y) < int64_t(y) + height && int64_t(y) < int64_t(o.y) + o.height;
    }

    constexpr bool Contains(int32_t px, int32_t py) const
    {
        return px >= x && int64_t(px) < int64_t(x) + width && py >= y && int64_t(py) < int64_t(y) + height;
    }
};

} // namespace Kiva
