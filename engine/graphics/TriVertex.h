// Vertex of the software triangle drawing: position in destination pixels,
// texture coordinates in 0..1 and a packed ARGB colour (0 = none).
// Needs nothing; plain value type.
#pragma once

#include <cstdint>

namespace Kiva {

struct TriVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint32_t color = 0;
};

} // namespace Kiva
