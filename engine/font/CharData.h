// Per-character data of one font layer: where the glyph lies in the layer
// image, where it is drawn, its advance, kerning and drawing order.
// Plain data; must not touch images or files.
#pragma once

#include <array>
#include <cstdint>

#include "engine/graphics/Point.h"
#include "engine/graphics/Rect.h"

namespace Kiva {

struct CharData {
    Rect imageRect;                        // glyph area in the layer image
    Point offset;                          // drawing position relative to the pen
    std::array<int8_t, 256> kerningOffsets{}; // indexed by the following character
    int32_t width = 0;                     // advance in pixels
    int32_t order = 0;                     // drawing order
};

} // namespace Kiva
