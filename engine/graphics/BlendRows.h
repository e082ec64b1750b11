// Vector-capable row loops of the 2D blitters: normal blend onto an opaque destination (from pixels or
// nearest texels) and additive blend, untinted or tinted. Needs only the blend rules; the SSE2 and AVX2
// forms must give exactly the pixels of the plain C++ form.
#pragma once

#include <cstdint>

namespace Kiva {

class BlendRows {
public:
    // Form of a loop; one the processor lacks falls back to the next slower.
    enum Loop : int32_t { Loop_Plain = 0, Loop_Sse2 = 1, Loop_Avx2 = 2 };

    // Nearest texels along a span: pixel i reads texel (u + i * du, v + i * dv)
    // in 16.16 fixed point; texels outside the texture read as opaque black.
    struct TexelWalk {
        const uint32_t* texels = nullptr; // width * height, row-major
        int32_t width = 0;
        int32_t height = 0;
        int32_t u = 0, v = 0, du = 0, dv = 0;
    };

    // The fastest form this processor runs (what simd true selects).
    static Loop BestLoop();

    // n source pixels blended onto n opaque destination pixels: alpha 0 is
    // skipped, 255 copies, others ((d * (256 - a)) >> 8) + ((s * a) >> 8)
    // (green as one sum). With a tint each source channel is (s * c) >> 8
    // and a = (cA * sA) / 255. simd false forces the plain loop.
    static void OverOpaque(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, bool tinted, bool simd);
    static void OverOpaque(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, bool tinted, Loop loop);
    // The same blend of the n texels of walk onto d.
    static void OverOpaqueNearest(uint32_t* d, int32_t n, const TexelWalk& walk, uint32_t tint, bool tinted,
                                  Loop loop);
    // Start of one span of a batch: n pixels from d, the first reading
    // texel (u, v).
    struct SpanStart {
        uint32_t* d = nullptr;
        int32_t n = 0; // at least 1
        int32_t u = 0, v = 0;
    };
    // The loop OverOpaqueNearest runs for tinted and loop, over count spans
    // that share the walk's texture and steps (its u and v are not used):
    // for callers that draw many short spans alike.
    using NearestSpans = void (*)(const SpanStart* spans, int32_t count, const TexelWalk& walk, uint32_t tint);
    static NearestSpans OverOpaqueNearestLoop(bool tinted, Loop loop);
    // Additive blend of n source pixels (Blend::AdditiveSource, then a
    // saturating add; the destination alpha stays).
    static void Add(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, bool tinted, bool sourceHasAlpha,
                    bool simd);
};

} // namespace Kiva
