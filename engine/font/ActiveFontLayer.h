// One layer of a FontData as an ImageFont uses it at its current size, scale
// and tags: the glyph image (the layer's own or a scaled copy) and where each
// glyph lies in it. Owned by ImageFont; must not change the layer.
#pragma once

#include <array>
#include <memory>

#include "engine/font/FontLayer.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"

namespace Kiva {

struct ActiveFontLayer {
    FontLayer* baseLayer = nullptr;     // never owned
    std::shared_ptr<MemoryImage> image; // may be null when the layer has no image
    bool ownsImage = false;             // image is a scaled copy made for this font
    std::array<Rect, 256> scaledCharRects{};
};

} // namespace Kiva
