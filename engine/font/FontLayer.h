// One named layer of a bitmap font: glyph image, glyph rectangles, metrics,
// colours and the point sizes and tags it is used for. Owned by FontData;
// must not draw (ImageFont does).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/font/CharData.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/MemoryImage.h"

namespace Kiva {

class FontData;

class FontLayer {
public:
    FontData* fontData = nullptr; // back pointer, never owned
    std::vector<std::string> requiredTags; // upper case
    std::vector<std::string> excludedTags; // upper case
    std::array<CharData, 256> charData{};
    Color colorMult{255, 255, 255, 255};
    Color colorAdd{0, 0, 0, 0};
    std::shared_ptr<MemoryImage> image; // shared with other layers and fonts; may be null
    int32_t drawMode = -1;              // -1: the drawing context's mode
    Point offset;
    int32_t spacing = 0;
    int32_t minPointSize = -1;
    int32_t maxPointSize = -1;
    int32_t pointSize = 0; // 0: never scaled by point size
    int32_t ascent = 0;
    int32_t ascentPadding = 0;
    int32_t height = 0; // 0: use defaultHeight
    int32_t defaultHeight = 0;
    int32_t lineSpacingOffset = 0;
    int32_t baseOrder = 0;
};

} // namespace Kiva
