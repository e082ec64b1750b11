// The part of a picture that can show: an octagon (in texel units, edges
// along the axes and the diagonals) around every pixel whose alpha is not
// 0. Drawing code narrows its rows to it, skipping texels that change nothing.
// Needs only pixels; knows nothing of images or devices.
#pragma once

#include <cstdint>

namespace Kiva {

struct AlphaHull {
    static constexpr int MaxCorners = 8;

    // Corners in texel units (x right, y down), turning clockwise on the
    // screen; the edges lie at least `margin` texels outside every pixel
    // square with alpha, or on the picture's border.
    double corners[MaxCorners][2];
    int32_t count = 0;
    // The octagon's edges that do not lie on the picture's border, each as
    // a x + b y <= c (cuts[i] = {a, b, c}): a position outside one is more
    // than `margin` from every pixel with alpha. Edges on the border are
    // left out, as a position just outside the picture takes its border
    // pixel.
    double cuts[MaxCorners][3];
    int32_t cutCount = 0;
    bool empty = true; // no pixel has alpha: nothing of the picture shows
    bool full = false; // the octagon is the whole picture: clipping to it cuts nothing

    // width * height pixels 0xAARRGGBB, row by row.
    static AlphaHull Of(const uint32_t* pixels, int32_t width, int32_t height, double margin);
};

} // namespace Kiva
