#include "engine/graphics/BlendRows.h"

#include "engine/graphics/Blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiva {

namespace {

template <bool Tinted>
void OverOpaquePlain(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t sp = s[i];
        uint32_t a = Tinted ? Blend::TintAlpha(sp, tint) : sp >> 24;
        if (a != 0)
            d[i] = Blend::OverOpaque(d[i], Tinted ? Blend::TintColor(sp, tint) : sp, a);
    }
}

#if defined(__SSE2__)
// Four pixels per step. Red and blue are handled as the 16-bit halves of
// each pixel's 0x00RR00BB word, green and alpha as those of 0x00AA00GG, the
// same pairing as the scalar rule, so every product fits 16 bits.
template <bool Tinted>
int32_t OverOpaqueSse2(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint)
{
    const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF);
    const __m128i c256 = _mm_set1_epi16(256);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i alphaByte = _mm_set1_epi32(int32_t(0xFF000000u));
    const __m128i greenInPair = _mm_set1_epi32(0x000000FF);
    const __m128i tintRB = _mm_set1_epi32(int32_t(tint & 0x00FF00FFu));
    const __m128i tintAG = _mm_set1_epi32(int32_t((tint >> 8) & 0x00FF00FFu));
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi32(255);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i srb = _mm_and_si128(sv, lowBytes);
        __m128i sag = _mm_and_si128(_mm_srli_epi32(sv, 8), lowBytes);
        __m128i a32;
        if (Tinted) {
            srb = _mm_srli_epi16(_mm_mullo_epi16(srb, tintRB), 8);
            __m128i p = _mm_mullo_epi16(sag, tintAG); // g * cG, a * cA
            // floor(p / 255) = (p + 1 + (p >> 8)) >> 8 for p <= 255 * 255
            a32 = _mm_srli_epi32(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 24);
            sag = _mm_and_si128(_mm_srli_epi16(p, 8), greenInPair);
        } else {
            a32 = _mm_srli_epi32(sv, 24);
        }
        // Alpha 255 copies the (tinted) source, alpha 0 keeps the destination;
        // whole groups of either (most of a sprite) skip the arithmetic.
        const __m128i opaque = _mm_cmpeq_epi32(a32, c255);
        const __m128i clear = _mm_cmpeq_epi32(a32, zero);
        const int opaqueMask = _mm_movemask_epi8(opaque), clearMask = _mm_movemask_epi8(clear);
        if (clearMask == 0xFFFF)
            continue;
        __m128i source = _mm_or_si128(_mm_or_si128(srb, _mm_slli_epi32(sag, 8)), alphaByte);
        if (opaqueMask == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), source);
            continue;
        }
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
        __m128i ia16 = _mm_sub_epi16(c256, a16);
        __m128i drb = _mm_and_si128(dv, lowBytes);
        __m128i dg = _mm_and_si128(_mm_srli_epi32(dv, 8), greenInPair);
        __m128i rb = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(drb, ia16), 8),
                                   _mm_srli_epi16(_mm_mullo_epi16(srb, a16), 8));
        __m128i g = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dg, ia16), _mm_mullo_epi16(sag, a16)), 8);
        __m128i mixed = _mm_or_si128(_mm_or_si128(rb, _mm_slli_epi32(_mm_and_si128(g, greenInPair), 8)), alphaByte);
        if ((opaqueMask | clearMask) != 0) {
            mixed = _mm_or_si128(_mm_andnot_si128(opaque, mixed), _mm_and_si128(opaque, source));
            mixed = _mm_or_si128(_mm_andnot_si128(clear, mixed), _mm_and_si128(clear, dv));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), mixed);
    }
    return i;
}

// Four pixels per step of the additive rule, channels paired as in
// OverOpaqueSse2; the final add saturates per byte.
int32_t AddSse2(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, bool tinted, bool sourceHasAlpha)
{
    const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF);
    const __m128i greenInPair = _mm_set1_epi32(0x000000FF);
    const uint32_t cA = tint >> 24;
    // Per-channel factors (cA * c) / 255 of a tinted additive source.
    const uint32_t fr = cA * ((tint >> 16) & 0xFF) / 255, fg = cA * ((tint >> 8) & 0xFF) / 255,
                   fb = cA * (tint & 0xFF) / 255;
    const __m128i factorRB = _mm_set1_epi32(int32_t((fr << 16) | fb));
    const __m128i factorG = _mm_set1_epi32(int32_t(fg));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i srb = _mm_and_si128(sv, lowBytes);
        __m128i sg = _mm_and_si128(_mm_srli_epi32(sv, 8), greenInPair);
        if (tinted) {
            srb = _mm_srli_epi16(_mm_mullo_epi16(srb, factorRB), 8);
            sg = _mm_srli_epi16(_mm_mullo_epi16(sg, factorG), 8);
        }
        if (sourceHasAlpha) {
            __m128i a32 = _mm_srli_epi32(sv, 24);
            __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
            srb = _mm_srli_epi16(_mm_mullo_epi16(srb, a16), 8);
            sg = _mm_srli_epi16(_mm_mullo_epi16(sg, a16), 8);
        }
        __m128i add = _mm_or_si128(srb, _mm_slli_epi32(sg, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(dv, add));
    }
    return i;
}
#endif

} // namespace

void BlendRows::OverOpaque(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, bool tinted, bool simd)
{
    int32_t done = 0;
#if defined(__SSE2__)
    if (simd)
        done = tinted ? OverOpaqueSse2<true>(d, s, n, tint) : OverOpaqueSse2<false>(d, s, n, tint);
#else
    (void)simd;
#endif
    if (tinted)
        OverOpaquePlain<true>(d + done, s + done, n - done, tint);
    else
        OverOpaquePlain<false>(d + done, s + done, n - done, tint);
}

} // namespace Kiva

namespace Kiva {

void BlendRows::Add(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, bool tinted, bool sourceHasAlpha,
                    bool simd)
{
    int32_t i = 0;
#if defined(__SSE2__)
    if (simd)
        i = AddSse2(d, s, n, tint, tinted, sourceHasAlpha);
#else
    (void)simd;
#endif
    for (; i < n; ++i)
        d[i] = Blend::Add(d[i], Blend::AdditiveSource(s[i], tint, tinted, sourceHasAlpha));
}

} // namespace Kiva
