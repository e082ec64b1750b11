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
// Two pixels in 16-bit lanes (b, g, r, a, b, g, r, a).
template <bool Tinted>
__m128i OverOpaqueLanes(__m128i s16, __m128i d16, __m128i tint16)
{
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i greenLanes = _mm_set_epi16(0, 0, -1, 0, 0, 0, -1, 0);
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c256 = _mm_set1_epi16(256);
    const __m128i one = _mm_set1_epi16(1);
    if (Tinted) {
        __m128i p = _mm_mullo_epi16(s16, tint16);
        // floor(p / 255) = (p + 1 + (p >> 8)) >> 8 for p <= 255 * 255
        __m128i alpha = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 8);
        s16 = _mm_or_si128(_mm_andnot_si128(alphaLanes, _mm_srli_epi16(p, 8)), _mm_and_si128(alphaLanes, alpha));
    }
    __m128i a16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    __m128i dPart = _mm_mullo_epi16(d16, _mm_sub_epi16(c256, a16));
    __m128i sPart = _mm_mullo_epi16(s16, a16);
    __m128i separate = _mm_add_epi16(_mm_srli_epi16(dPart, 8), _mm_srli_epi16(sPart, 8));
    __m128i summed = _mm_srli_epi16(_mm_add_epi16(dPart, sPart), 8);
    __m128i mixed = _mm_or_si128(_mm_andnot_si128(greenLanes, separate), _mm_and_si128(greenLanes, summed));
    mixed = _mm_or_si128(_mm_andnot_si128(alphaLanes, mixed), _mm_and_si128(alphaLanes, c255));
    __m128i opaque = _mm_cmpeq_epi16(a16, c255);
    __m128i clear = _mm_cmpeq_epi16(a16, _mm_setzero_si128());
    __m128i sOpaque = _mm_or_si128(s16, _mm_and_si128(alphaLanes, c255));
    mixed = _mm_or_si128(_mm_andnot_si128(opaque, mixed), _mm_and_si128(opaque, sOpaque));
    return _mm_or_si128(_mm_andnot_si128(clear, mixed), _mm_and_si128(clear, d16));
}

template <bool Tinted>
int32_t OverOpaqueSse2(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint16 = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(tint)), zero);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i lo = OverOpaqueLanes<Tinted>(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), tint16);
        __m128i hi = OverOpaqueLanes<Tinted>(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), tint16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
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
