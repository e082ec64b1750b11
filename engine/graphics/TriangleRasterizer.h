// Software triangle rasterizer of the 2D image paths (matrix and triangle
// blits): clips a convex polygon, fills it as a fan of triangles by scan lines
// with 16.16 fixed-point stepping. Needs only pixel memory; knows no images.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/Rect.h"
#include "engine/graphics/TriVertex.h"

namespace Kiva {

class TriangleRasterizer {
public:
    enum DestFormat : int32_t { Format_A8R8G8B8 = 0, Format_X8R8G8B8 = 32 };

    struct Texture {
        const uint32_t* pixels = nullptr; // null: untextured
        int32_t width = 0;
        int32_t height = 0;
        bool hasAlpha = false; // some texel is not opaque
    };

    struct Target {
        uint32_t* pixels = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        int32_t pitch = 0; // in pixels
        DestFormat format = Format_A8R8G8B8;
    };

    // Fills the convex polygon (count vertices, in order). Pixel centres lie
    // at integer coordinates: rows ceil(top) .. ceil(bottom) - 1 and columns
    // ceil(left) .. ceil(right) - 1, so triangles sharing an edge never draw a
    // pixel twice. tint opaque white means untinted. bilinear selects filtered
    // sampling; vertexColors interpolates the vertices' colours. Untextured
    // polygons without vertex colours are not drawn.
    static void DrawPolygon(const Target& target, const Rect& clipRect, const TriVertex* vertices, int32_t count,
                            const Texture& texture, uint32_t tint, bool bilinear, bool vertexColors);
};

} // namespace Kiva
