// One row of the software 3D device's affine path in its AVX2 form: a
// flat-coloured, nearest-sampled texture span blended (normal or additive)
// into 32-bit pixels, eight at a time. Needs nothing but the pixels; runs
// only where CpuFeatures::HasAvx2() says so, and must give the plain loop's pixels.
#pragma once

#include <cstdint>

namespace Kiva {

struct D3DFlatSpan {
    uint32_t* dst;          // first pixel of the span
    int32_t count;          // pixels in the span, >= 1
    const uint32_t* texels; // texture rows of tw pixels, th rows
    int32_t tw, th;
    int32_t u, v;   // 16.16 texel position at the first pixel
    int32_t du, dv; // its step per pixel
    uint32_t flat;  // colour every texel is modulated with (ARGB)
    bool white;     // flat leaves texels unchanged: skip the modulation
    bool additive;  // add the alpha-weighted texel, else blend over
    bool inside;    // every position of the span lies inside the texture: no clamping

    // Clamps positions to the texture's edge unless inside.
    void DrawAvx2() const;
};

} // namespace Kiva
