// The AVX2 form of the 3D device's flat, nearest-sampled affine polygons:
// the set-up of 2D drawing's quads four corners at a time, rows found four
// at a time and blended (normal or additive) eight pixels at a time, or
// sixteen with AVX-512. Needs only pixels, vertices and Blend's channel
// arithmetic; runs only where CpuFeatures::HasAvx2() (and HasAvx512() for
// wide rows); gives the plain set-up's numbers and the plain pixels.
#pragma once

#include <cstdint>

#include "engine/graphics/Vertex3D.h"

namespace Kiva {

struct D3DFlatSpan {
    // Rows to draw, as arrays so that found rows can be written a vector at
    // a time: row r starts at pixel first[r], is width[r] >= 1 pixels long
    // and has the 16.16 texel position (u[r], v[r]) at its first pixel.
    struct Rows {
        static constexpr int32_t capacity = 72; // a batch of 64 and one group of eight more
        uint32_t* first[capacity];
        int32_t width[capacity];
        int32_t u[capacity], v[capacity];
        int32_t count = 0;
    };

    const uint32_t* dstEnd; // end of the target's pixels: no row group reaches past it
    const uint32_t* texels; // texture rows of tw pixels, th rows
    int32_t tw, th;
    int32_t du, dv; // texel position step per pixel, 16.16
    uint32_t flat;  // colour every texel is modulated with (ARGB)
    bool white;     // flat leaves texels unchanged: skip the modulation
    bool additive;  // add the alpha-weighted texel, else blend over
    bool wide;      // blend rows with the AVX-512 loop (the processor has it; textures up to 32767 a side)

    // One edge of a convex polygon, from its upper end (x, y): its x on row
    // r is x + (r - y) * slope, for the rows y <= r < yEnd. Left edges bound
    // the rows from the left, the others from the right.
    struct Edge {
        double x, y, slope, yEnd;
        bool left;
    };

    // A line that narrows every row, through (x, y): its x on row r is
    // x + (r - y) * slope. Pixels left of a left cut or from a right cut on
    // are skipped; the texel positions of the others stay as without it.
    struct Cut {
        double x, y, slope;
        bool left;
    };

    // The texel position at pixel (x, y), in texels:
    // (uo + ux * (x - originX) + uy * (y - originY), likewise v).
    struct TexelMap {
        double originX, originY, uo, ux, uy, vo, vx, vy;
    };

    // A convex polygon for DrawPolygonAvx2, in pixels: its edges (none
    // horizontal), the rows yStart .. yEnd - 1 and columns xMin .. xMax - 1
    // it may fill, and its texel positions.
    struct Polygon {
        const Edge* edges;
        int32_t edgeCount;
        const Cut* cuts;
        int32_t cutCount;
        int32_t yStart, yEnd, xMin, xMax;
        TexelMap map;
        uint32_t* dst; // the target's first pixel
        int32_t pitch; // pixels per target row
    };

    // The set-up of a quad of 2D drawing (a strip of two triangles, vertices
    // 0 .. 3), four vertices or edges at a time: each lane computes what the
    // device's plain set-up computes for one, with the same operations in
    // the same order, so both find the same rows.

    // The strip's vertices by the transform m (rows of doubles), as the
    // device's ToClipSpace, moved by (tx, ty) and the half viewport: their
    // clip-space x and y, their z and colour (0 taking tint). False unless
    // every w is 1, z, colour and second texture position are the same at
    // all four, and every x and y is finite.
    static bool QuadCorners(const double (&m)[4][4], const Vertex3D* vertices, float tx, float ty, float halfW,
                            float halfH, uint32_t tint, double (&x)[4], double (&y)[4], double& z, uint32_t& color);
    // Clip-space corners (x, y) in strip order to pixels snapped to 1/256
    // pixel, in order around the quad (strip vertices 0, 1, 3, 2).
    static void SnapQuad(const double (&x)[4], const double (&y)[4], double halfW, double halfH, double (&px)[4],
                         double (&py)[4]);
    // The edges of the quad with corners (px, py) in order around it, as
    // the device's polygon edges: from the upper end, horizontal ones left
    // out, left when the corners turn clockwise and the edge runs up.
    // Writes at most four to edges and returns how many; top and bottom
    // are the least and greatest y.
    static int32_t QuadEdges(const double (&px)[4], const double (&py)[4], bool clockwise, Edge* edges, double& top,
                             double& bottom);

    // Positions outside the texture take its edge texels.
    void DrawAvx2(const Rows& rows) const;
    void DrawAvx512(const Rows& rows) const;
    // Finds the polygon's rows with the plain loop's arithmetic, four rows
    // at a time (eight and drawn with DrawAvx512 when wide, else DrawAvx2).
    void DrawPolygonAvx2(const Polygon& polygon) const;
};

} // namespace Kiva
