// Base of every picture: size, cell grid and the virtual drawing operations
// that the drawing context calls. Needs only the value types; the base draws
// nothing, subclasses draw in software or through the display.
#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/Color.h"
#include "engine/graphics/Rect.h"

namespace Kiva {

class Image {
public:
    bool drawn = false;
    std::string filePath;
    int32_t width = 0;
    int32_t height = 0;
    int32_t numRows = 1;
    int32_t numCols = 1;

    Image() = default;
    Image(const Image&) = default;
    Image& operator=(const Image&) = default;
    virtual ~Image() = default;

    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }

    virtual void FillRect(const Rect& rect, const Color& color, int32_t drawMode);
    // Outline over (w + 1) x (h + 1) pixels as four fills.
    virtual void DrawRect(const Rect& rect, const Color& color, int32_t drawMode);
    virtual void ClearRect(const Rect& rect);
};

} // namespace Kiva
