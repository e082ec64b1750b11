// Row loops of the 2D blitters that have a vector form: the normal blend
// onto an opaque destination and the additive blend, untinted or tinted. Needs only the blend
// rules; the SSE2 form gives exactly the pixels of the plain C++ form.
#pragma once

#include <cstdint>

namespace Kiva {

class BlendRows {
public:
    // n source pixels blended onto n opaque destination pixels: alpha 0 is
    // skipped, 255 copies, others ((d * (256 - a)) >> 8) + ((s * a) >> 8)
    // (green as one sum). With a tint each source channel is (s * c) >> 8
    // and a = (cA * sA) / 255. simd false forces the plain loop.
    static void OverOpaque(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, bool tinted, bool simd);
    // Additive blend of n source pixels (Blend::AdditiveSource, then a
    // saturating add; the destination alpha stays).
    static void Add(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, bool tinted, bool sourceHasAlpha,
                    bool simd);
};

} // namespace Kiva
