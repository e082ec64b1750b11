// Integer point in pixels. Needs nothing; plain value type.
#pragma once

#include <cstdint>

namespace Kiva {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    constexpr bool operator==(const Point&) const = default;
};

} // namespace Kiva
