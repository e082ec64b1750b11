// Point with float coordinates in pixels (corners of the 3D quads).
// Needs nothing; plain value type.
#pragma once

namespace Kiva {

struct PointF {
    float x = 0;
    float y = 0;
    constexpr bool operator==(const PointF&) const = default;
};

} // namespace Kiva
