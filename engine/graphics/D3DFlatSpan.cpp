#include "engine/graphics/D3DFlatSpan.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

#include "engine/graphics/Blend.h"

namespace Kiva {

namespace {

// The arithmetic below is that of Blend::ModulateAll and Blend::Blend3D lane
// by lane on 16-bit channels, so the pixels equal the plain loop's (a source
// alpha of 0 leaves the destination as it was).
// Rounded x / 255 for x <= 255 * 255: with y = x + 128, (y + (y >> 8)) >> 8
// equals the high half of y * 257.
__attribute__((target("avx2,fma"))) inline __m256i Div255(__m256i x)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// For each channel value m, a factor F with (c * F + 2^14) >> 15 equal to
// Blend::MulRound(c, m) for every channel value c: one rounding multiply
// (vpmulhrsw) instead of a multiply, an add and a multiply. Such an F exists
// for every m; it is found by trying those next to m * 2^15 / 255, once
// (well under a millisecond), out of line so that its callers stay small.
[[gnu::noinline]] std::array<int16_t, 256> FindModulateFactors()
{
    std::array<int16_t, 256> factors{};
    for (int32_t m = 0; m < 256; ++m) {
        const int32_t near = m * 32768 / 255;
        for (int32_t f = std::max(0, near - 4); f <= std::min(32767, near + 4); ++f) {
            bool exact = true;
            for (uint32_t c = 0; c < 256 && exact; ++c)
                exact = ((c * uint32_t(f) + 16384) >> 15) == Blend::MulRound(c, uint32_t(m));
            if (exact) {
                factors[size_t(m)] = int16_t(f);
                break;
            }
        }
    }
    return factors;
}

// The factor of each channel of the ARGB colour flat, as the four words
// of a pixel's 16-bit channels (blue first).
int64_t ModulateFactors(uint32_t flat)
{
    static const std::array<int16_t, 256> factors = FindModulateFactors();
    uint64_t words = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
        words = (words << 16) | uint16_t(factors[(flat >> shift) & 0xFF]);
    return int64_t(words);
}

// Four texels as 16-bit channels, modulated by the colour whose factors
// (ModulateFactors) are factor16 unless White.
template <bool White>
__attribute__((target("avx2,fma"))) inline __m256i Modulate16(__m256i s16, __m256i factor16)
{
    return White ? s16 : _mm256_mulhrs_epi16(s16, factor16);
}

// Each pixel's alpha word into its four words.
__attribute__((target("avx2,fma"))) inline __m256i AlphaWords(__m256i s16)
{
    const __m256i pattern = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                                             7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(s16, pattern);
}

// AlphaWords with each pixel's alpha word 0: a product with it leaves the
// colour words weighted by alpha and the alpha word 0.
__attribute__((target("avx2,fma"))) inline __m256i ColourAlphaWords(__m256i s16)
{
    const __m256i pattern = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, -1, -1, 14, 15, 14, 15, 14, 15, -1, -1, 6, 7, 6, 7, 6, 7,
                                             -1, -1, 14, 15, 14, 15, 14, 15, -1, -1);
    return _mm256_shuffle_epi8(s16, pattern);
}

// Four texels as 16-bit channels over the destination's: its alpha taken
// as 255, the texel's alpha weighing the two.
__attribute__((target("avx2,fma"))) inline __m256i Over16(__m256i s16, __m256i d16)
{
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i a16 = AlphaWords(s16);
    const __m256i sOpaque = _mm256_or_si256(s16, _mm256_set1_epi64x(int64_t(0x00FF000000000000ull)));
    return Div255(
        _mm256_add_epi16(_mm256_mullo_epi16(sOpaque, a16), _mm256_mullo_epi16(d16, _mm256_sub_epi16(c255, a16))));
}

// Eight texels s blended onto the pixels d. Additive: each channel gains
// its alpha-weighted texel value, added with byte saturation (the same as
// min(d + c, 255)), alpha gaining 0. Otherwise the texel goes over d.
template <bool Additive, bool White>
__attribute__((target("avx2,fma"))) inline __m256i Blend8(__m256i s, __m256i d, __m256i factor16)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sLo = Modulate16<White>(_mm256_unpacklo_epi8(s, zero), factor16);
    const __m256i sHi = Modulate16<White>(_mm256_unpackhi_epi8(s, zero), factor16);
    if (Additive) {
        const __m256i lo = Div255(_mm256_mullo_epi16(sLo, ColourAlphaWords(sLo)));
        const __m256i hi = Div255(_mm256_mullo_epi16(sHi, ColourAlphaWords(sHi)));
        return _mm256_adds_epu8(d, _mm256_packus_epi16(lo, hi));
    }
    return _mm256_packus_epi16(Over16(sLo, _mm256_unpacklo_epi8(d, zero)), Over16(sHi, _mm256_unpackhi_epi8(d, zero)));
}

// Texel indices of eight 16.16 positions, clamped to the edge.
__attribute__((target("avx2,fma"))) inline __m256i TexelIndex8(__m256i u, __m256i v, __m256i width, __m256i maxX,
                                                             __m256i maxY)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i x = _mm256_srai_epi32(u, 16), y = _mm256_srai_epi32(v, 16);
    x = _mm256_min_epi32(_mm256_max_epi32(x, zero), maxX);
    y = _mm256_min_epi32(_mm256_max_epi32(y, zero), maxY);
    return _mm256_add_epi32(_mm256_mullo_epi32(y, width), x);
}

// Texels by index, four or eight: scalar loads put into lanes. On the
// processors measured this takes about half the time of a gather
// instruction, whose cost hardly depends on its lanes or mask. Every index
// must lie in the texture.
__attribute__((target("avx2,fma"))) inline __m128i Fetch4(const uint32_t* texels, __m128i index)
{
    const uint64_t low = uint64_t(_mm_cvtsi128_si64(index)), high = uint64_t(_mm_extract_epi64(index, 1));
    __m128i t = _mm_cvtsi32_si128(int32_t(texels[uint32_t(low)]));
    t = _mm_insert_epi32(t, int32_t(texels[low >> 32]), 1);
    t = _mm_insert_epi32(t, int32_t(texels[uint32_t(high)]), 2);
    return _mm_insert_epi32(t, int32_t(texels[high >> 32]), 3);
}

__attribute__((target("avx2,fma"))) inline __m256i Fetch8(const uint32_t* texels, __m256i index)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Fetch4(texels, _mm256_castsi256_si128(index))),
                                   Fetch4(texels, _mm256_extracti128_si256(index, 1)), 1);
}

// Eight pixels at a time. The last one to seven pixels of a row go through
// one group whose other pixels are stored back unchanged, or, at the end of
// the target, a masked group that neither reads nor writes past the row.
template <bool Additive, bool White>
__attribute__((target("avx2,fma"))) void DrawRows(const D3DFlatSpan& span, const D3DFlatSpan::Rows& rows)
{
    const __m256i factor16 = _mm256_set1_epi64x(ModulateFactors(span.flat));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i width = _mm256_set1_epi32(span.tw);
    const __m256i maxX = _mm256_set1_epi32(span.tw - 1), maxY = _mm256_set1_epi32(span.th - 1);
    // Positions step with the wrap-around of 32-bit integers, as the plain loop's do.
    const __m256i du8 = _mm256_set1_epi32(int32_t(uint32_t(span.du) * 8u));
    const __m256i dv8 = _mm256_set1_epi32(int32_t(uint32_t(span.dv) * 8u));
    const __m256i laneU = _mm256_mullo_epi32(lane, _mm256_set1_epi32(span.du));
    const __m256i laneV = _mm256_mullo_epi32(lane, _mm256_set1_epi32(span.dv));
    const uint32_t* const texels = span.texels; // held: the stores below could alias it
    for (int32_t r = 0; r < rows.count; ++r) {
        uint32_t* const dst = rows.first[r];
        const int32_t count = rows.width[r];
        __m256i u = _mm256_add_epi32(_mm256_set1_epi32(rows.u[r]), laneU);
        __m256i v = _mm256_add_epi32(_mm256_set1_epi32(rows.v[r]), laneV);
        int32_t i = 0;
        for (; i + 8 <= count; i += 8) {
            __m256i s = Fetch8(texels, TexelIndex8(u, v, width, maxX, maxY));
            __m256i* out = reinterpret_cast<__m256i*>(dst + i);
            _mm256_storeu_si256(out, Blend8<Additive, White>(s, _mm256_loadu_si256(out), factor16));
            u = _mm256_add_epi32(u, du8);
            v = _mm256_add_epi32(v, dv8);
        }
        const int32_t rest = count - i;
        if (rest == 0)
            continue;
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), lane);
        int* out = reinterpret_cast<int*>(dst + i);
        const __m256i s = Fetch8(texels, TexelIndex8(u, v, width, maxX, maxY));
        if (dst + i + 8 <= span.dstEnd) {
            // Whole group: the pixels past the row are written back as read.
            __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
            __m256i blended = _mm256_blendv_epi8(d, Blend8<Additive, White>(s, d, factor16), mask);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), blended);
            continue;
        }
        _mm256_maskstore_epi32(out, mask, Blend8<Additive, White>(s, _mm256_maskload_epi32(out, mask), factor16));
    }
}

using RowLoop = void (*)(const D3DFlatSpan&, const D3DFlatSpan::Rows&);

// Of the four forms of a row loop, the one for the span's blend and tint.
RowLoop Pick(const D3DFlatSpan& span, RowLoop addWhite, RowLoop add, RowLoop overWhite, RowLoop over)
{
    if (span.additive)
        return span.white ? addWhite : add;
    return span.white ? overWhite : over;
}

} // namespace

void D3DFlatSpan::DrawAvx2(const Rows& rows) const
{
    Pick(*this, &DrawRows<true, true>, &DrawRows<true, false>, &DrawRows<false, true>,
         &DrawRows<false, false>)(*this, rows);
}

namespace {

#define KIVA_AVX512 __attribute__((target("avx2,fma,avx512f,avx512bw,avx512vl,avx512dq")))

// GCC's AVX-512 headers start some results from a deliberately undefined
// register, which its own uninitialised-use check reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Sixteen texels by index. Every lane's index is clamped into the texture,
// so no lane needs a mask: lanes past a row's end read a texel that is
// never stored.
KIVA_AVX512 inline __m512i Fetch16(const uint32_t* texels, __m512i index)
{
    return _mm512_inserti64x4(_mm512_castsi256_si512(Fetch8(texels, _mm512_castsi512_si256(index))),
                              Fetch8(texels, _mm512_extracti64x4_epi64(index, 1)), 1);
}

// Div255, Modulate16, AlphaWords, Over16 and Blend8 at twice the width.
KIVA_AVX512 inline __m512i Div255x(__m512i x)
{
    return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

template <bool White>
KIVA_AVX512 inline __m512i Modulate16x(__m512i s16, __m512i factor16)
{
    return White ? s16 : _mm512_mulhrs_epi16(s16, factor16);
}

KIVA_AVX512 inline __m512i AlphaWordsx(__m512i s16)
{
    return _mm512_shuffle_epi8(s16, _mm512_broadcast_i32x4(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15,
                                                                         14, 15)));
}

KIVA_AVX512 inline __m512i ColourAlphaWordsx(__m512i s16)
{
    return _mm512_shuffle_epi8(s16, _mm512_broadcast_i32x4(_mm_setr_epi8(6, 7, 6, 7, 6, 7, -1, -1, 14, 15, 14, 15, 14,
                                                                         15, -1, -1)));
}

KIVA_AVX512 inline __m512i Over16x(__m512i s16, __m512i d16)
{
    const __m512i c255 = _mm512_set1_epi16(255);
    const __m512i a16 = AlphaWordsx(s16);
    const __m512i sOpaque = _mm512_or_si512(s16, _mm512_set1_epi64(int64_t(0x00FF000000000000ull)));
    return Div255x(
        _mm512_add_epi16(_mm512_mullo_epi16(sOpaque, a16), _mm512_mullo_epi16(d16, _mm512_sub_epi16(c255, a16))));
}

template <bool Additive, bool White>
KIVA_AVX512 inline __m512i Blend16x(__m512i s, __m512i d, __m512i factor16)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i sLo = Modulate16x<White>(_mm512_unpacklo_epi8(s, zero), factor16);
    const __m512i sHi = Modulate16x<White>(_mm512_unpackhi_epi8(s, zero), factor16);
    if (Additive) {
        const __m512i lo = Div255x(_mm512_mullo_epi16(sLo, ColourAlphaWordsx(sLo)));
        const __m512i hi = Div255x(_mm512_mullo_epi16(sHi, ColourAlphaWordsx(sHi)));
        return _mm512_adds_epu8(d, _mm512_packus_epi16(lo, hi));
    }
    return _mm512_packus_epi16(Over16x(sLo, _mm512_unpacklo_epi8(d, zero)),
                               Over16x(sHi, _mm512_unpackhi_epi8(d, zero)));
}

// Texel indices of sixteen 16.16 positions, clamped to the edge.
KIVA_AVX512 inline __m512i TexelIndex16(__m512i u, __m512i v, __m512i maxX, __m512i maxV, __m512i whole,
                                        __m512i pairWeights)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i x = _mm512_min_epi32(_mm512_max_epi32(_mm512_srai_epi32(u, 16), zero), maxX);
    const __m512i vc = _mm512_min_epi32(_mm512_max_epi32(v, zero), maxV);
    return _mm512_madd_epi16(_mm512_ternarylogic_epi32(x, vc, whole, 0xF8), pairWeights); // x | (vc & whole)
}

// TexelIndex16 for the first eight.
KIVA_AVX512 inline __m256i TexelIndexLow8(__m512i u, __m512i v, __m512i maxX, __m512i maxV, __m512i whole,
                                          __m512i pairWeights)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i x = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(_mm512_castsi512_si256(u), 16), zero),
                                       _mm512_castsi512_si256(maxX));
    const __m256i vc = _mm256_min_epi32(_mm256_max_epi32(_mm512_castsi512_si256(v), zero), _mm512_castsi512_si256(maxV));
    return _mm256_madd_epi16(_mm256_ternarylogic_epi32(x, vc, _mm512_castsi512_si256(whole), 0xF8),
                             _mm512_castsi512_si256(pairWeights));
}

// Sixteen pixels at a time; a row's last, partial group is masked (at half
// width when eight pixels or fewer are left), so no pixel outside the row is
// read or written.
template <bool Additive, bool White>
KIVA_AVX512 void DrawRowsWide(const D3DFlatSpan& span, const D3DFlatSpan::Rows& rows)
{
    const __m512i factor16 = _mm512_set1_epi64(ModulateFactors(span.flat));
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // A texel's index is x + y * tw from the words (x, y) by one multiply-add
    // of word pairs: x clamped as a number, v clamped in 16.16 and its
    // fraction dropped (textures up to 32767 texels a side).
    const __m512i pairWeights = _mm512_set1_epi32(int32_t((uint32_t(span.tw) << 16) | 1u));
    const __m512i maxX = _mm512_set1_epi32(span.tw - 1);
    const __m512i maxV = _mm512_set1_epi32(int32_t((uint32_t(span.th - 1) << 16) | 0xFFFFu));
    const __m512i whole = _mm512_set1_epi32(int32_t(0xFFFF0000u));
    const __m512i du16 = _mm512_set1_epi32(int32_t(uint32_t(span.du) * 16u));
    const __m512i dv16 = _mm512_set1_epi32(int32_t(uint32_t(span.dv) * 16u));
    const __m512i laneU = _mm512_mullo_epi32(lane, _mm512_set1_epi32(span.du));
    const __m512i laneV = _mm512_mullo_epi32(lane, _mm512_set1_epi32(span.dv));
    const uint32_t* const texels = span.texels; // held: the stores below could alias it
    for (int32_t r = 0; r < rows.count; ++r) {
        uint32_t* const dst = rows.first[r];
        const int32_t count = rows.width[r];
        __m512i u = _mm512_add_epi32(_mm512_set1_epi32(rows.u[r]), laneU);
        __m512i v = _mm512_add_epi32(_mm512_set1_epi32(rows.v[r]), laneV);
        int32_t i = 0;
        for (; count - i >= 16; i += 16) {
            const __m512i s = Fetch16(texels, TexelIndex16(u, v, maxX, maxV, whole, pairWeights));
            const __m512i d = _mm512_loadu_si512(dst + i);
            _mm512_storeu_si512(dst + i, Blend16x<Additive, White>(s, d, factor16));
            u = _mm512_add_epi32(u, du16);
            v = _mm512_add_epi32(v, dv16);
        }
        if (count - i > 8) {
            const __mmask16 live = __mmask16((1u << (count - i)) - 1);
            const __m512i s = Fetch16(texels, TexelIndex16(u, v, maxX, maxV, whole, pairWeights));
            const __m512i d = _mm512_maskz_loadu_epi32(live, dst + i);
            _mm512_mask_storeu_epi32(dst + i, live, Blend16x<Additive, White>(s, d, factor16));
        } else if (i < count) {
            // At most eight pixels left: half-width vectors do half the work.
            const __mmask8 live = __mmask8((1u << (count - i)) - 1);
            const __m256i s = Fetch8(texels, TexelIndexLow8(u, v, maxX, maxV, whole, pairWeights));
            const __m256i d = _mm256_maskz_loadu_epi32(live, dst + i);
            _mm256_mask_storeu_epi32(dst + i, live,
                                     Blend8<Additive, White>(s, d, _mm512_castsi512_si256(factor16)));
        }
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

} // namespace

void D3DFlatSpan::DrawAvx512(const Rows& rows) const
{
    Pick(*this, &DrawRowsWide<true, true>, &DrawRowsWide<true, false>, &DrawRowsWide<false, true>,
         &DrawRowsWide<false, false>)(*this, rows);
}

namespace {

// Collects a polygon's rows and draws them in batches; each row's pixels
// are asked into the cache as it is found, to be there when its turn comes.
class RowBatch {
public:
    RowBatch(const D3DFlatSpan& s, const D3DFlatSpan::Polygon& p) : span(s), polygon(p) {}

    // The rows y .. y + lanes - 1 of a group of four found together: lane k
    // when bit k of bounded is set and it covers pixels x0[k] .. x1[k] - 1,
    // with texel position (u[k], v[k]) at the first.
    __attribute__((target("avx2"))) void Add4(int32_t y, int32_t lanes, int bounded, __m128i x0, __m128i x1,
                                              __m128i u, __m128i v)
    {
        int32_t x0s[4], x1s[4], us[4], vs[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(x0s), x0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(x1s), x1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(us), u);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(vs), v);
        const int32_t from = rows.count;
        for (int32_t k = 0; k < std::min(lanes, 4); ++k)
            if ((bounded >> k & 1) != 0 && x1s[k] > x0s[k]) {
                const int32_t r = rows.count++;
                rows.first[r] = polygon.dst + size_t(y + k) * size_t(polygon.pitch) + size_t(x0s[k]);
                rows.width[r] = x1s[k] - x0s[k];
                rows.u[r] = us[k];
                rows.v[r] = vs[k];
            }
        Added(from);
    }

    // Add4 for a group of eight, the rows written as vectors.
    KIVA_AVX512 void Add8(int32_t y, int32_t lanes, __mmask8 bounded, __m256i x0, __m256i x1, __m256i u, __m256i v)
    {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __mmask8 live = bounded & _mm256_cmpgt_epi32_mask(x1, x0) &
                              _mm256_cmpgt_epi32_mask(_mm256_set1_epi32(lanes), lane);
        // Each row's first pixel: the group's first row plus k rows and x0.
        uint32_t* const top = polygon.dst + size_t(y) * size_t(polygon.pitch);
        const __m512i offsets = _mm512_add_epi64(
            _mm512_mul_epi32(_mm512_cvtepi32_epi64(lane), _mm512_set1_epi64(polygon.pitch)), _mm512_cvtepi32_epi64(x0));
        const __m512i first = _mm512_add_epi64(_mm512_set1_epi64(int64_t(reinterpret_cast<uintptr_t>(top))),
                                               _mm512_slli_epi64(offsets, 2));
        const int32_t from = rows.count;
        _mm512_storeu_si512(rows.first + from, _mm512_maskz_compress_epi64(live, first));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows.width + from),
                            _mm256_maskz_compress_epi32(live, _mm256_sub_epi32(x1, x0)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows.u + from), _mm256_maskz_compress_epi32(live, u));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows.v + from), _mm256_maskz_compress_epi32(live, v));
        rows.count += __builtin_popcount(live);
        Added(from);
    }

    void Flush()
    {
        if (rows.count == 0)
            return;
        if (span.wide)
            span.DrawAvx512(rows);
        else
            span.DrawAvx2(rows);
        rows.count = 0;
        prefetched = 0;
    }

private:
    // Asks the rows found before `from` into the cache, the 128 bytes from
    // each one's first pixel (most rows are shorter; an address past the
    // pixels is only a hint): one group late, so that reading a row back does
    // not wait for the vector stores that wrote it. Draws when a batch is full.
    void Added(int32_t from)
    {
        for (int32_t r = prefetched; r < from; ++r) {
            const uintptr_t first = reinterpret_cast<uintptr_t>(rows.first[r]);
            __builtin_prefetch(reinterpret_cast<const void*>(first), 1);
            __builtin_prefetch(reinterpret_cast<const void*>(first + 64), 1);
        }
        prefetched = from;
        if (rows.count >= batch)
            Flush();
    }

    static constexpr int32_t batch = 64;
    const D3DFlatSpan& span;
    const D3DFlatSpan::Polygon& polygon;
    D3DFlatSpan::Rows rows;
    int32_t prefetched = 0;
};

// 16.16 fixed point of four doubles held to +-2e9, the comparisons ordered
// as the plain loop's so that a NaN gives what it gives there.
__attribute__((target("avx2"))) inline __m128i ToFixed4(__m256d v)
{
    __m256d f = _mm256_mul_pd(v, _mm256_set1_pd(65536.0));
    f = _mm256_min_pd(_mm256_set1_pd(2.0e9), f);
    f = _mm256_max_pd(_mm256_set1_pd(-2.0e9), f);
    return _mm256_cvttpd_epi32(f);
}

// Moves the first pixels x0 and the ends x1 of the four rows yd in to the
// polygon's cuts, as PolygonEdges::Narrow does: the cuts' x held to the
// columns xMin .. xMax (a NaN cuts nothing), rounded up.
__attribute__((target("avx2"))) inline void NarrowRows(const D3DFlatSpan::Polygon& t, __m256d yd, __m128i& x0,
                                                       __m128i& x1)
{
    __m256d left = _mm256_set1_pd(-std::numeric_limits<double>::infinity());
    __m256d right = _mm256_set1_pd(std::numeric_limits<double>::infinity());
    for (int32_t i = 0; i < t.cutCount; ++i) {
        const D3DFlatSpan::Cut& c = t.cuts[i];
        const __m256d x = _mm256_add_pd(_mm256_set1_pd(c.x),
                                        _mm256_mul_pd(_mm256_sub_pd(yd, _mm256_set1_pd(c.y)), _mm256_set1_pd(c.slope)));
        // Operands ordered as std::max(left, x) and std::min(right, x).
        if (c.left)
            left = _mm256_max_pd(x, left);
        else
            right = _mm256_min_pd(x, right);
    }
    const __m256d lo = _mm256_set1_pd(t.xMin), hi = _mm256_set1_pd(t.xMax);
    left = _mm256_min_pd(_mm256_max_pd(left, lo), hi);
    right = _mm256_max_pd(_mm256_min_pd(right, hi), lo);
    x0 = _mm_max_epi32(x0, _mm256_cvttpd_epi32(_mm256_round_pd(left, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC)));
    x1 = _mm_min_epi32(x1, _mm256_cvttpd_epi32(_mm256_round_pd(right, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC)));
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Eight doubles added, subtracted or multiplied in the rounded forms, which
// no compiler fuses into a multiply-add: every step rounds as the plain
// loop's doubles do.
KIVA_AVX512 inline __m512d Add8(__m512d a, __m512d b) { return _mm512_add_round_pd(a, b, _MM_FROUND_CUR_DIRECTION); }
KIVA_AVX512 inline __m512d Sub8(__m512d a, __m512d b) { return _mm512_sub_round_pd(a, b, _MM_FROUND_CUR_DIRECTION); }
KIVA_AVX512 inline __m512d Mul8(__m512d a, __m512d b) { return _mm512_mul_round_pd(a, b, _MM_FROUND_CUR_DIRECTION); }

// ToFixed4 and the rounding up of ceil-and-convert, for eight.
KIVA_AVX512 inline __m256i ToFixed8(__m512d v)
{
    __m512d f = Mul8(v, _mm512_set1_pd(65536.0));
    f = _mm512_min_pd(_mm512_set1_pd(2.0e9), f);
    f = _mm512_max_pd(_mm512_set1_pd(-2.0e9), f);
    return _mm512_cvttpd_epi32(f);
}

KIVA_AVX512 inline __m256i Up8(__m512d v)
{
    // One conversion rounding up gives what rounding up and then truncating
    // gives, 0x80000000 for a NaN or a value out of range included.
    return _mm512_cvt_roundpd_epi32(v, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
}

// DrawPolygonAvx2's search eight rows at a time, lane by lane the same
// arithmetic.
KIVA_AVX512 void FindRowsWide(const D3DFlatSpan& span, const D3DFlatSpan::Polygon& t)
{
    const __m512d originX = _mm512_set1_pd(t.map.originX), originY = _mm512_set1_pd(t.map.originY);
    const __m512d uo = _mm512_set1_pd(t.map.uo), ux = _mm512_set1_pd(t.map.ux), uy = _mm512_set1_pd(t.map.uy);
    const __m512d vo = _mm512_set1_pd(t.map.vo), vx = _mm512_set1_pd(t.map.vx), vy = _mm512_set1_pd(t.map.vy);
    const __m512d infinity = _mm512_set1_pd(std::numeric_limits<double>::infinity());
    const __m512d minusInfinity = _mm512_set1_pd(-std::numeric_limits<double>::infinity());
    const __m512d lo = _mm512_set1_pd(t.xMin), hi = _mm512_set1_pd(t.xMax);
    const __m256i xMin = _mm256_set1_epi32(t.xMin), xMax = _mm256_set1_epi32(t.xMax);
    const __m256i rowStep = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    RowBatch rows(span, t);
    for (int32_t y = t.yStart; y < t.yEnd; y += 8) {
        const __m512d yd = _mm512_cvtepi32_pd(_mm256_add_epi32(_mm256_set1_epi32(y), rowStep));
        __m512d left = minusInfinity, right = infinity;
        for (int32_t i = 0; i < t.edgeCount; ++i) {
            const D3DFlatSpan::Edge& e = t.edges[i];
            const __m512d ey = _mm512_set1_pd(e.y);
            const __mmask8 inside = _mm512_cmp_pd_mask(yd, ey, _CMP_GE_OQ) &
                                    _mm512_cmp_pd_mask(yd, _mm512_set1_pd(e.yEnd), _CMP_LT_OQ);
            const __m512d x = Add8(_mm512_set1_pd(e.x), Mul8(Sub8(yd, ey), _mm512_set1_pd(e.slope)));
            if (e.left)
                left = _mm512_mask_max_pd(left, inside, left, x);
            else
                right = _mm512_mask_min_pd(right, inside, right, x);
        }
        const int bounded =
            _mm512_cmp_pd_mask(left, minusInfinity, _CMP_GT_OQ) & _mm512_cmp_pd_mask(right, infinity, _CMP_LT_OQ);
        __m256i x0 = _mm256_max_epi32(Up8(left), xMin);
        __m256i x1 = _mm256_min_epi32(Up8(right), xMax);
        const __m512d ox = Sub8(_mm512_cvtepi32_pd(x0), originX), oy = Sub8(yd, originY);
        __m256i u = ToFixed8(Add8(Add8(uo, Mul8(ux, ox)), Mul8(uy, oy)));
        __m256i v = ToFixed8(Add8(Add8(vo, Mul8(vx, ox)), Mul8(vy, oy)));
        if (t.cutCount > 0) {
            // NarrowRows for eight.
            __m512d cutLeft = minusInfinity, cutRight = infinity;
            for (int32_t i = 0; i < t.cutCount; ++i) {
                const D3DFlatSpan::Cut& c = t.cuts[i];
                const __m512d x = Add8(_mm512_set1_pd(c.x), Mul8(Sub8(yd, _mm512_set1_pd(c.y)), _mm512_set1_pd(c.slope)));
                if (c.left)
                    cutLeft = _mm512_max_pd(x, cutLeft);
                else
                    cutRight = _mm512_min_pd(x, cutRight);
            }
            cutLeft = _mm512_min_pd(_mm512_max_pd(cutLeft, lo), hi);
            cutRight = _mm512_max_pd(_mm512_min_pd(cutRight, hi), lo);
            const __m256i x0Cut = _mm256_max_epi32(x0, Up8(cutLeft));
            x1 = _mm256_min_epi32(x1, Up8(cutRight));
            const __m256i skipped = _mm256_sub_epi32(x0Cut, x0);
            u = _mm256_add_epi32(u, _mm256_mullo_epi32(skipped, _mm256_set1_epi32(span.du)));
            v = _mm256_add_epi32(v, _mm256_mullo_epi32(skipped, _mm256_set1_epi32(span.dv)));
            x0 = x0Cut;
        }
        rows.Add8(y, t.yEnd - y, __mmask8(bounded), x0, x1, u, v);
    }
    rows.Flush();
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

} // namespace

// Compiled for AVX2 without FMA: no multiply and add may fuse, so every
// step rounds exactly as the plain loop's doubles do.
__attribute__((target("avx2"))) void D3DFlatSpan::DrawPolygonAvx2(const Polygon& t) const
{
    if (wide) {
        FindRowsWide(*this, t);
        return;
    }
    const __m256d originX = _mm256_set1_pd(t.map.originX), originY = _mm256_set1_pd(t.map.originY);
    const __m256d uo = _mm256_set1_pd(t.map.uo), ux = _mm256_set1_pd(t.map.ux), uy = _mm256_set1_pd(t.map.uy);
    const __m256d vo = _mm256_set1_pd(t.map.vo), vx = _mm256_set1_pd(t.map.vx), vy = _mm256_set1_pd(t.map.vy);
    const __m256d infinity = _mm256_set1_pd(std::numeric_limits<double>::infinity());
    const __m256d minusInfinity = _mm256_set1_pd(-std::numeric_limits<double>::infinity());
    const __m128i xMin = _mm_set1_epi32(t.xMin), xMax = _mm_set1_epi32(t.xMax);
    const __m128i rowStep = _mm_setr_epi32(0, 1, 2, 3);
    RowBatch rows(*this, t);
    for (int32_t y = t.yStart; y < t.yEnd; y += 4) {
        const __m128i yi = _mm_add_epi32(_mm_set1_epi32(y), rowStep);
        const __m256d yd = _mm256_cvtepi32_pd(yi);
        // Each row's left x is the greatest of its left edges', its right x
        // the least of its right edges'.
        __m256d left = minusInfinity, right = infinity;
        for (int32_t i = 0; i < t.edgeCount; ++i) {
            const Edge& e = t.edges[i];
            const __m256d ey = _mm256_set1_pd(e.y);
            const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(yd, ey, _CMP_GE_OQ),
                                                 _mm256_cmp_pd(yd, _mm256_set1_pd(e.yEnd), _CMP_LT_OQ));
            const __m256d x =
                _mm256_add_pd(_mm256_set1_pd(e.x), _mm256_mul_pd(_mm256_sub_pd(yd, ey), _mm256_set1_pd(e.slope)));
            if (e.left)
                left = _mm256_blendv_pd(left, _mm256_max_pd(left, x), inside);
            else
                right = _mm256_blendv_pd(right, _mm256_min_pd(right, x), inside);
        }
        const int bounded = _mm256_movemask_pd(
            _mm256_and_pd(_mm256_cmp_pd(left, minusInfinity, _CMP_GT_OQ), _mm256_cmp_pd(right, infinity, _CMP_LT_OQ)));
        __m128i x0 = _mm_max_epi32(
            _mm256_cvttpd_epi32(_mm256_round_pd(left, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC)), xMin);
        __m128i x1 = _mm_min_epi32(
            _mm256_cvttpd_epi32(_mm256_round_pd(right, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC)), xMax);
        const __m256d ox = _mm256_sub_pd(_mm256_cvtepi32_pd(x0), originX), oy = _mm256_sub_pd(yd, originY);
        __m128i u = ToFixed4(_mm256_add_pd(_mm256_add_pd(uo, _mm256_mul_pd(ux, ox)), _mm256_mul_pd(uy, oy)));
        __m128i v = ToFixed4(_mm256_add_pd(_mm256_add_pd(vo, _mm256_mul_pd(vx, ox)), _mm256_mul_pd(vy, oy)));
        if (t.cutCount > 0) {
            __m128i x0Cut = x0;
            NarrowRows(t, yd, x0Cut, x1);
            const __m128i skipped = _mm_sub_epi32(x0Cut, x0);
            u = _mm_add_epi32(u, _mm_mullo_epi32(skipped, _mm_set1_epi32(du)));
            v = _mm_add_epi32(v, _mm_mullo_epi32(skipped, _mm_set1_epi32(dv)));
            x0 = x0Cut;
        }
        rows.Add4(y, t.yEnd - y, bounded, x0, x1, u, v);
    }
    rows.Flush();
}

namespace {

// std::round of four doubles (halves away from zero) without a library call
// or a data-dependent branch, exact for every double: rounded to even, a half
// rounded down is taken up, and the sign put back.
__attribute__((target("avx2"))) inline __m256d RoundHalfAway4(__m256d x)
{
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d magnitude = _mm256_andnot_pd(sign, x);
    __m256d t = _mm256_round_pd(magnitude, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d halfDown = _mm256_cmp_pd(_mm256_sub_pd(magnitude, t), _mm256_set1_pd(0.5), _CMP_GE_OQ);
    t = _mm256_add_pd(t, _mm256_and_pd(halfDown, _mm256_set1_pd(1.0)));
    return _mm256_or_pd(t, _mm256_and_pd(sign, x));
}

// Coordinate k of four positions (p0, p1, p2, 1) by the transform m: the
// products summed in the order of the device's ToClipSpace.
__attribute__((target("avx2"))) inline __m256d Transformed(__m256d p0, __m256d p1, __m256d p2,
                                                           const double (&m)[4][4], int k)
{
    __m256d sum = _mm256_add_pd(_mm256_mul_pd(p0, _mm256_set1_pd(m[0][k])), _mm256_mul_pd(p1, _mm256_set1_pd(m[1][k])));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(p2, _mm256_set1_pd(m[2][k])));
    return _mm256_add_pd(sum, _mm256_set1_pd(m[3][k]));
}

} // namespace

// The vertices are read as rows of eight 32-bit fields.
static_assert(sizeof(Vertex3D) == 32 && offsetof(Vertex3D, x) == 0 && offsetof(Vertex3D, tv) == 16 &&
              offsetof(Vertex3D, color) == 28);

// Compiled for AVX2 without FMA, as DrawPolygonAvx2: every lane rounds as
// the plain set-up's doubles do.
__attribute__((target("avx2"))) bool D3DFlatSpan::QuadCorners(const double (&m)[4][4], const Vertex3D* vertices,
                                                              float tx, float ty, float halfW, float halfH,
                                                              uint32_t tint, double (&x)[4], double (&y)[4],
                                                              double& z, uint32_t& color)
{
    // Four rows (x, y, z, tu, tv, tu2, tv2, colour) turned into one vector
    // of four lanes per field, two fields to a vector.
    const float* f = &vertices[0].x;
    const __m256 r0 = _mm256_loadu_ps(f), r1 = _mm256_loadu_ps(f + 8);
    const __m256 r2 = _mm256_loadu_ps(f + 16), r3 = _mm256_loadu_ps(f + 24);
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
    const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
    const __m256 xTv = _mm256_shuffle_ps(t0, t2, 0x44);
    const __m256 yTu2 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 zTv2 = _mm256_shuffle_ps(t1, t3, 0x44);
    const __m256 tuColour = _mm256_shuffle_ps(t1, t3, 0xEE);
    // The position in floats as ToClipSpace takes it, then the transform's
    // products summed in its order.
    const __m128 px = _mm_sub_ps(_mm_add_ps(_mm256_castps256_ps128(xTv), _mm_set1_ps(tx)), _mm_set1_ps(halfW));
    const __m128 py = _mm_add_ps(_mm_sub_ps(_mm256_castps256_ps128(yTu2), _mm_set1_ps(ty)), _mm_set1_ps(halfH));
    const __m256d p0 = _mm256_cvtps_pd(px), p1 = _mm256_cvtps_pd(py);
    const __m256d p2 = _mm256_cvtps_pd(_mm256_castps256_ps128(zTv2));
    const __m256d cx = Transformed(p0, p1, p2, m, 0), cy = Transformed(p0, p1, p2, m, 1);
    const __m256d cz = Transformed(p0, p1, p2, m, 2), cw = Transformed(p0, p1, p2, m, 3);
    // w 1 and z the first's everywhere; x and y finite (x - x is 0).
    const __m256d zero = _mm256_setzero_pd();
    __m256d ok = _mm256_and_pd(_mm256_cmp_pd(cw, _mm256_set1_pd(1.0), _CMP_EQ_OQ),
                               _mm256_cmp_pd(cz, _mm256_permute4x64_pd(cz, 0), _CMP_EQ_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_sub_pd(cx, cx), zero, _CMP_EQ_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(_mm256_sub_pd(cy, cy), zero, _CMP_EQ_OQ));
    // The second texture position the first's everywhere.
    const __m128 tu2 = _mm256_extractf128_ps(yTu2, 1), tv2 = _mm256_extractf128_ps(zTv2, 1);
    const __m128 second = _mm_and_ps(_mm_cmpeq_ps(tu2, _mm_shuffle_ps(tu2, tu2, 0)),
                                     _mm_cmpeq_ps(tv2, _mm_shuffle_ps(tv2, tv2, 0)));
    // Colours, 0 taking the tint, the first's everywhere.
    const __m128i given = _mm_castps_si128(_mm256_extractf128_ps(tuColour, 1));
    const __m128i colours =
        _mm_blendv_epi8(given, _mm_set1_epi32(int32_t(tint)), _mm_cmpeq_epi32(given, _mm_setzero_si128()));
    const __m128i sameColour = _mm_cmpeq_epi32(colours, _mm_shuffle_epi32(colours, 0));
    if (_mm256_movemask_pd(ok) != 0xF || _mm_movemask_ps(second) != 0xF || _mm_movemask_epi8(sameColour) != 0xFFFF)
        return false;
    _mm256_storeu_pd(x, cx);
    _mm256_storeu_pd(y, cy);
    z = _mm256_cvtsd_f64(cz);
    color = uint32_t(_mm_cvtsi128_si32(colours));
    return true;
}

__attribute__((target("avx2"))) void D3DFlatSpan::SnapQuad(const double (&x)[4], const double (&y)[4], double halfW,
                                                           double halfH, double (&px)[4], double (&py)[4])
{
    // Lanes in order around the quad: strip vertices 0, 1, 3, 2.
    const __m256d xs = _mm256_permute4x64_pd(_mm256_loadu_pd(x), 0xB4);
    const __m256d ys = _mm256_permute4x64_pd(_mm256_loadu_pd(y), 0xB4);
    const __m256d one = _mm256_set1_pd(1.0), fine = _mm256_set1_pd(256.0), back = _mm256_set1_pd(1.0 / 256.0);
    // (x + 1, 1 - y) by the half viewport in 1/256 pixels; 1 - y as 1 + (-y).
    const __m256d sx = _mm256_mul_pd(_mm256_mul_pd(_mm256_add_pd(one, xs), _mm256_set1_pd(halfW)), fine);
    const __m256d minusY = _mm256_xor_pd(ys, _mm256_set1_pd(-0.0));
    const __m256d sy = _mm256_mul_pd(_mm256_mul_pd(_mm256_add_pd(one, minusY), _mm256_set1_pd(halfH)), fine);
    _mm256_storeu_pd(px, _mm256_mul_pd(RoundHalfAway4(sx), back));
    _mm256_storeu_pd(py, _mm256_mul_pd(RoundHalfAway4(sy), back));
}

__attribute__((target("avx2"))) int32_t D3DFlatSpan::QuadEdges(const double (&px)[4], const double (&py)[4],
                                                               bool clockwise, Edge* edges, double& top, double& bottom)
{
    // Each corner p with the next one q around the quad.
    const __m256d x = _mm256_loadu_pd(px), y = _mm256_loadu_pd(py);
    const __m256d qx = _mm256_permute4x64_pd(x, 0x39), qy = _mm256_permute4x64_pd(y, 0x39);
    const __m256d down = _mm256_cmp_pd(y, qy, _CMP_LT_OQ);
    const __m256d upperX = _mm256_blendv_pd(qx, x, down), upperY = _mm256_blendv_pd(qy, y, down);
    const __m256d lowerX = _mm256_blendv_pd(x, qx, down), lowerY = _mm256_blendv_pd(y, qy, down);
    // Horizontal edges divide by 0 in their lanes and are left out.
    const __m256d slope = _mm256_div_pd(_mm256_sub_pd(lowerX, upperX), _mm256_sub_pd(lowerY, upperY));
    double ux[4], uy[4], slopes[4], ly[4];
    _mm256_storeu_pd(ux, upperX);
    _mm256_storeu_pd(uy, upperY);
    _mm256_storeu_pd(slopes, slope);
    _mm256_storeu_pd(ly, lowerY);
    const int downs = _mm256_movemask_pd(down);
    const int horizontal = _mm256_movemask_pd(_mm256_cmp_pd(y, qy, _CMP_EQ_OQ));
    int32_t count = 0;
    top = bottom = py[0];
    for (int i = 0; i < 4; ++i) {
        top = std::min(top, py[i]);
        bottom = std::max(bottom, py[i]);
        if ((horizontal >> i & 1) == 0)
            edges[count++] = {ux[i], uy[i], slopes[i], ly[i], ((downs >> i & 1) != 0) != clockwise};
    }
    return count;
}

} // namespace Kiva
