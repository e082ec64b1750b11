// Vertex of the 3D strip drawing: position in screen pixels with y negated,
// two sets of texture coordinates (0..1) and a packed ARGB colour where 0
// means "use the drawing colour". Needs nothing; plain value type.
#pragma once

#include <cstdint>

namespace Kiva {

struct Vertex3D {
    float x = 0;
    float y = 0;
    float z = 0;
    float tu = 0;
    float tv = 0;
    float tu2 = 0;
    float tv2 = 0;
    uint32_t color = 0;
};

} // namespace Kiva
