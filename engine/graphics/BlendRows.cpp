/*
 * Blends rows of 32-bit pixels onto a destination. Normal blending onto an opaque destination
 * takes either a source row or a nearest-sampled texture walk, and additive blending takes a
 * source row. The opaque-destination entry points pick a loop form through Usable, which falls
 * back from AVX2 to SSE2 to plain code by what the build and processor offer. Add uses SSE2 when
 * it is built and asked for. SSE2 loops return how many pixels they covered and the scalar Blend
 * rules finish the rest. Nearest sampling reads opaque black outside the texture in every form.
 */
#include "engine/graphics/BlendRows.h"

#include <algorithm>
#include <cstddef>

#include "engine/graphics/Blend.h"
#include "engine/graphics/CpuFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
// Lets single functions use AVX2 instructions without building the whole file for them; the AVX2
// paths are reached only after Usable reports AVX2.
#define KIVA_AVX2 __attribute__((target("avx2,fma")))
#endif

namespace Kiva {

namespace {

// Scalar opaque-destination loop, also the tail of the SSE2 forms; an effective alpha of 0 leaves
// the destination pixel untouched.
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
    // Keeps only the low 16-bit lane of a 0x00AA00GG pair, that is green without alpha.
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
            // Tinted red and blue become (s * c) >> 8 as in TintColor; each lane product is at
            // most 255 * 255, so it fits 16 bits.
            srb = _mm_srli_epi16(_mm_mullo_epi16(srb, tintRB), 8);
            __m128i p = _mm_mullo_epi16(sag, tintAG); // g * cG, a * cA
            // floor(p / 255) = (p + 1 + (p >> 8)) >> 8 for p <= 255 * 255
            a32 = _mm_srli_epi32(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 24);
            // Tinted green is the low lane's (g * cG) >> 8; the alpha lane is dropped here because
            // a32 already holds it.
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
        // Alpha is copied into both 16-bit lanes so one multiply weighs both channels of a pair,
        // with ia16 = 256 - a as in MixColor.
        __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
        __m128i ia16 = _mm_sub_epi16(c256, a16);
        __m128i drb = _mm_and_si128(dv, lowBytes);
        __m128i dg = _mm_and_si128(_mm_srli_epi32(dv, 8), greenInPair);
        // Red and blue round down separately and green once after its sum, exactly as MixColor
        // does, so vector and scalar pixels agree; for a = 128, destination green 200 and source
        // green 100 give (200 * 128 + 100 * 128) >> 8 = 150.
        __m128i rb = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(drb, ia16), 8),
                                   _mm_srli_epi16(_mm_mullo_epi16(srb, a16), 8));
        __m128i g = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dg, ia16), _mm_mullo_epi16(sag, a16)), 8);
        __m128i mixed = _mm_or_si128(_mm_or_si128(rb, _mm_slli_epi32(_mm_and_si128(g, greenInPair), 8)), alphaByte);
        // Mixed groups fix single lanes: opaque lanes take the exact source (weight 255 would fall
        // one unit short) and clear lanes keep the destination's own pixel.
        if ((opaqueMask | clearMask) != 0) {
            mixed = _mm_or_si128(_mm_andnot_si128(opaque, mixed), _mm_and_si128(opaque, source));
            mixed = _mm_or_si128(_mm_andnot_si128(clear, mixed), _mm_and_si128(clear, dv));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), mixed);
    }
    // A multiple of 4; up to three pixels remain for the plain loop.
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
    // Red's factor goes in the high lane and blue's in the low, matching 0x00RR00BB; tint
    // 0x80FF4000 gives 128 * 255 / 255 = 128 for red, 128 * 64 / 255 = 32 for green and 0 for
    // blue.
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
        // Partial source alpha scales each channel as (c * a) >> 8, the vector form of
        // Blend::Scale.
        if (sourceHasAlpha) {
            __m128i a32 = _mm_srli_epi32(sv, 24);
            __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
            srb = _mm_srli_epi16(_mm_mullo_epi16(srb, a16), 8);
            sg = _mm_srli_epi16(_mm_mullo_epi16(sg, a16), 8);
        }
        __m128i add = _mm_or_si128(srb, _mm_slli_epi32(sg, 8));
        // Per-byte saturating add is the vector AddSat; the alpha byte of add is 0, so destination
        // alpha stays.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(dv, add));
    }
    // The caller's scalar loop blends the remaining pixels.
    return i;
}
#endif

// u and v are 16.16 fixed point; the integer parts pick the texel, and any position outside the
// texture reads opaque black.
uint32_t SampleNearest(const BlendRows::TexelWalk& w, int32_t u, int32_t v)
{
    const int32_t x = u >> 16, y = v >> 16;
    if (x < 0 || y < 0 || x >= w.width || y >= w.height)
        return 0xFF000000u;
    return w.texels[size_t(y) * size_t(w.width) + size_t(x)];
}

// Steps u and v by du and dv per pixel and blends each sample as OverOpaquePlain does.
template <bool Tinted>
void OverOpaqueNearestPlain(uint32_t* d, int32_t n, const BlendRows::TexelWalk& w, uint32_t tint)
{
    int32_t u = w.u, v = w.v;
    for (int32_t i = 0; i < n; ++i, u += w.du, v += w.dv) {
        const uint32_t sp = SampleNearest(w, u, v);
        const uint32_t a = Tinted ? Blend::TintAlpha(sp, tint) : sp >> 24;
        if (a != 0)
            d[i] = Blend::OverOpaque(d[i], Tinted ? Blend::TintColor(sp, tint) : sp, a);
    }
}

#if defined(__SSE2__)
// Nearest texels of n pixels from (u, v) into out. u and v move linearly, so
// when both ends of the run lie inside the texture every texel between does
// and the reads need no checks.
void GatherNearest(uint32_t* out, int32_t n, const BlendRows::TexelWalk& w, int32_t u, int32_t v)
{
    // Position of the run's last pixel, in 64 bits so the product cannot overflow before the range
    // test.
    const int64_t uEnd = int64_t(u) + int64_t(w.du) * (n - 1);
    const int64_t vEnd = int64_t(v) + int64_t(w.dv) * (n - 1);
    const int64_t uLimit = int64_t(w.width) << 16, vLimit = int64_t(w.height) << 16;
    if (u >= 0 && v >= 0 && u < uLimit && v < vLimit && uEnd >= 0 && vEnd >= 0 && uEnd < uLimit && vEnd < vLimit) {
        const size_t pitch = size_t(w.width);
        for (int32_t i = 0; i < n; ++i, u += w.du, v += w.dv)
            out[i] = w.texels[size_t(v >> 16) * pitch + size_t(u >> 16)];
        return;
    }
    // Otherwise each texel takes the checked read.
    for (int32_t i = 0; i < n; ++i, u += w.du, v += w.dv)
        out[i] = SampleNearest(w, u, v);
}

// The texels are gathered in blocks and blended by the SSE2 row loop.
template <bool Tinted>
void OverOpaqueNearestSse2(uint32_t* d, int32_t n, const BlendRows::TexelWalk& w, uint32_t tint)
{
    // Texels pass through a 64-entry stack buffer so the SSE2 row loop can read them as an
    // ordinary source row.
    constexpr int32_t block = 64;
    uint32_t texels[block];
    int32_t u = w.u, v = w.v;
    for (int32_t done = 0; done < n; done += block) {
        const int32_t count = std::min(block, n - done);
        GatherNearest(texels, count, w, u, v);
        // Advances past the count texels just gathered; the multiply is unsigned so it wraps
        // rather than overflowing a signed value.
        u += int32_t(uint32_t(w.du) * uint32_t(count));
        v += int32_t(uint32_t(w.dv) * uint32_t(count));
        const int32_t vectored = OverOpaqueSse2<Tinted>(d + done, texels, count, tint);
        // The plain loop blends the up to three pixels the SSE2 loop leaves.
        OverOpaquePlain<Tinted>(d + done + vectored, texels + vectored, count - vectored, tint);
    }
}
#endif

#if defined(KIVA_AVX2)
// Eight pixels of the opaque-destination rule per step, channels paired as
// in OverOpaqueSse2. Only the live lanes of a step are read and written, so
// a row's last partial group needs no plain tail.
template <bool Tinted>
class Over8 {
public:
    // The tint is split into 0x00RR00BB and 0x00AA00GG words to multiply the source pairs
    // directly.
    KIVA_AVX2 explicit Over8(uint32_t tint)
        : tintRB(_mm256_set1_epi32(int32_t(tint & 0x00FF00FFu))),
          tintAG(_mm256_set1_epi32(int32_t((tint >> 8) & 0x00FF00FFu)))
    {
    }

    // Blends sv onto d[0..7] where live is all ones; full: every lane is live.
    // Shortcuts: whole groups of transparent or opaque pixels skip the
    // arithmetic (worth it where they come in long runs, as in whole images).
    template <bool Shortcuts>
    KIVA_AVX2 void Blend(uint32_t* d, __m256i sv, __m256i live, bool full) const
    {
        const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
        const __m256i greenInPair = _mm256_set1_epi32(0x000000FF);
        const __m256i alphaByte = _mm256_set1_epi32(int32_t(0xFF000000u));
        __m256i srb = _mm256_and_si256(sv, lowBytes);
        __m256i sag = _mm256_and_si256(_mm256_srli_epi32(sv, 8), lowBytes);
        __m256i a32;
        if (Tinted) {
            srb = _mm256_srli_epi16(_mm256_mullo_epi16(srb, tintRB), 8);
            const __m256i p = _mm256_mullo_epi16(sag, tintAG); // g * cG, a * cA
            // floor(p / 255) = (p + 1 + (p >> 8)) >> 8 for p <= 255 * 255
            a32 = _mm256_srli_epi32(
                _mm256_add_epi16(_mm256_add_epi16(p, _mm256_set1_epi16(1)), _mm256_srli_epi16(p, 8)), 24);
            sag = _mm256_and_si256(_mm256_srli_epi16(p, 8), greenInPair);
        } else {
            a32 = _mm256_srli_epi32(sv, 24);
        }
        const __m256i opaque = _mm256_cmpeq_epi32(a32, _mm256_set1_epi32(255));
        // Dead lanes count as clear, so a group whose live lanes are all transparent takes the
        // early return and keeps dv in the select.
        const __m256i clear = _mm256_or_si256(_mm256_cmpeq_epi32(a32, _mm256_setzero_si256()),
                                              _mm256_xor_si256(live, _mm256_set1_epi32(-1)));
        const int opaqueMask = _mm256_movemask_epi8(opaque), clearMask = _mm256_movemask_epi8(clear);
        // movemask gives -1 when all 32 bytes are set.
        if (Shortcuts && clearMask == -1)
            return;
        const __m256i source = _mm256_or_si256(_mm256_or_si256(srb, _mm256_slli_epi32(sag, 8)), alphaByte);
        __m256i* out = reinterpret_cast<__m256i*>(d);
        // The unmasked store is taken only for full groups, because it would write the dead lanes.
        if (Shortcuts && full && opaqueMask == -1) {
            _mm256_storeu_si256(out, source);
            return;
        }
        // Partial groups read only live lanes, so no read runs past the row's end.
        const __m256i dv = full ? _mm256_loadu_si256(out) : _mm256_maskload_epi32(reinterpret_cast<int*>(d), live);
        const __m256i a16 = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
        const __m256i ia16 = _mm256_sub_epi16(_mm256_set1_epi16(256), a16);
        const __m256i drb = _mm256_and_si256(dv, lowBytes);
        const __m256i dg = _mm256_and_si256(_mm256_srli_epi32(dv, 8), greenInPair);
        const __m256i rb = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(drb, ia16), 8),
                                            _mm256_srli_epi16(_mm256_mullo_epi16(srb, a16), 8));
        const __m256i g =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(dg, ia16), _mm256_mullo_epi16(sag, a16)), 8);
        __m256i mixed =
            _mm256_or_si256(_mm256_or_si256(rb, _mm256_slli_epi32(_mm256_and_si256(g, greenInPair), 8)), alphaByte);
        if (!Shortcuts || (opaqueMask | clearMask) != 0) {
            // Opaque lanes take the exact source, then clear and dead lanes the destination; where
            // a lane is both, the second select wins.
            mixed = _mm256_blendv_epi8(mixed, source, opaque);
            mixed = _mm256_blendv_epi8(mixed, dv, clear);
        }
        if (full)
            _mm256_storeu_si256(out, mixed);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(d), live, mixed);
    }

private:
    __m256i tintRB, tintAG;
};

KIVA_AVX2 __m256i LiveLanes(int32_t left)
{
    // Lane k is all ones when k < left: left 3 makes lanes 0, 1 and 2 live, and left 8 or more
    // makes all live.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <bool Tinted>
KIVA_AVX2 void OverOpaqueAvx2(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint)
{
    const Over8<Tinted> over(tint);
    const __m256i all = _mm256_set1_epi32(-1);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        over.template Blend<true>(d + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), all, true);
    if (i < n) {
        const __m256i live = LiveLanes(n - i);
        over.template Blend<true>(d + i, _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), live), live, false);
    }
}

// Eight texels per step by one masked gather: lanes outside the texture keep
// the opaque black the plain loop reads there. The constants are set up once
// for the whole batch of spans.
template <bool Tinted>
KIVA_AVX2 void OverOpaqueNearestAvx2(const BlendRows::SpanStart* spans, int32_t count, const BlendRows::TexelWalk& w,
                                     uint32_t tint)
{
    const Over8<Tinted> over(tint);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Lane k starts k steps along the walk; each group then moves every lane 8 steps, computed
    // unsigned so it wraps.
    const __m256i laneU = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(w.du));
    const __m256i laneV = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(w.dv));
    const __m256i stepU = _mm256_set1_epi32(int32_t(uint32_t(w.du) * 8u));
    const __m256i stepV = _mm256_set1_epi32(int32_t(uint32_t(w.dv) * 8u));
    const __m256i width = _mm256_set1_epi32(w.width), height = _mm256_set1_epi32(w.height);
    const __m256i minusOne = _mm256_set1_epi32(-1);
    const __m256i black = _mm256_set1_epi32(int32_t(0xFF000000u));
    const int* texels = reinterpret_cast<const int*>(w.texels);
    for (int32_t k = 0; k < count; ++k) {
        uint32_t* d = spans[k].d;
        const int32_t n = spans[k].n;
        __m256i u = _mm256_add_epi32(_mm256_set1_epi32(spans[k].u), laneU);
        __m256i v = _mm256_add_epi32(_mm256_set1_epi32(spans[k].v), laneV);
        for (int32_t i = 0; i < n; i += 8) {
            const bool full = i + 8 <= n;
            const __m256i live = full ? minusOne : LiveLanes(n - i);
            // The arithmetic shift keeps negative positions negative, so they fail the inside test
            // below.
            const __m256i x = _mm256_srai_epi32(u, 16), y = _mm256_srai_epi32(v, 16);
            // A lane is read only when 0 <= x < width, 0 <= y < height and the lane is live.
            const __m256i inside = _mm256_and_si256(
                _mm256_and_si256(_mm256_cmpgt_epi32(x, minusOne), _mm256_cmpgt_epi32(width, x)),
                _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(y, minusOne), _mm256_cmpgt_epi32(height, y)),
                                 live));
            // Index of the texel in row order; lanes outside inside are not read and keep black.
            const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(y, width), x);
            // Gathered texels go through Blend without the uniform-group shortcuts; the 4 scales
            // each index to bytes.
            over.template Blend<false>(d + i, _mm256_mask_i32gather_epi32(black, texels, index, inside, 4), live,
                                       full);
            u = _mm256_add_epi32(u, stepU);
            v = _mm256_add_epi32(v, stepV);
        }
    }
}
#endif

// The loop form this build and processor can run at most.
BlendRows::Loop Usable(BlendRows::Loop wanted)
{
#if defined(KIVA_AVX2)
    // Example: wanting Avx2 on a processor without it gives Sse2 in an SSE2 build and Plain
    // otherwise; wanting Plain always gives Plain.
    if (wanted == BlendRows::Loop_Avx2 && CpuFeatures::HasAvx2())
        return BlendRows::Loop_Avx2;
#endif
#if defined(__SSE2__)
    if (wanted != BlendRows::Loop_Plain)
        return BlendRows::Loop_Sse2;
#endif
    return BlendRows::Loop_Plain;
}

template <bool Tinted>
void OverOpaqueAt(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, BlendRows::Loop loop)
{
    int32_t done = 0;
    // AVX2 blends the whole row including its tail; SSE2 returns its count for the plain loop to
    // finish; in the plain case done stays 0.
    switch (Usable(loop)) {
#if defined(KIVA_AVX2)
    case BlendRows::Loop_Avx2:
        OverOpaqueAvx2<Tinted>(d, s, n, tint);
        return;
#endif
#if defined(__SSE2__)
    case BlendRows::Loop_Sse2:
        done = OverOpaqueSse2<Tinted>(d, s, n, tint);
        break;
#endif
    default:
        break;
    }
    OverOpaquePlain<Tinted>(d + done, s + done, n - done, tint);
}

// A batch of spans through a loop that draws one span at a time.
template <void (*Span)(uint32_t*, int32_t, const BlendRows::TexelWalk&, uint32_t)>
void EachSpan(const BlendRows::SpanStart* spans, int32_t count, const BlendRows::TexelWalk& w, uint32_t tint)
{
    // One copy of the walk, with only its start replaced per span; size, steps and texels are
    // shared.
    BlendRows::TexelWalk one = w;
    for (int32_t k = 0; k < count; ++k) {
        one.u = spans[k].u;
        one.v = spans[k].v;
        Span(spans[k].d, spans[k].n, one, tint);
    }
}

template <bool Tinted>
BlendRows::NearestSpans NearestLoop(BlendRows::Loop loop)
{
    // Every branch returns the batch signature: AVX2 takes the batch directly, the others go one
    // span at a time through EachSpan.
    switch (Usable(loop)) {
#if defined(KIVA_AVX2)
    case BlendRows::Loop_Avx2:
        return &OverOpaqueNearestAvx2<Tinted>;
#endif
#if defined(__SSE2__)
    case BlendRows::Loop_Sse2:
        return &EachSpan<&OverOpaqueNearestSse2<Tinted>>;
#endif
    default:
        return &EachSpan<&OverOpaqueNearestPlain<Tinted>>;
    }
}

} // namespace

BlendRows::Loop BlendRows::BestLoop()
{
    // Chosen on the first call and reused; the static's initialisation is thread-safe by the
    // language.
    static const Loop best = Usable(Loop_Avx2);
    return best;
}

void BlendRows::OverOpaque(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, bool tinted, bool simd)
{
    // simd false forces the plain loop.
    OverOpaque(d, s, n, tint, tinted, simd ? BestLoop() : Loop_Plain);
}

void BlendRows::OverOpaque(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, bool tinted, Loop loop)
{
    if (tinted)
        OverOpaqueAt<true>(d, s, n, tint, loop);
    else
        OverOpaqueAt<false>(d, s, n, tint, loop);
}

void BlendRows::OverOpaqueNearest(uint32_t* d, int32_t n, const TexelWalk& walk, uint32_t tint, bool tinted,
                                  Loop loop)
{
    // One span wrapped as a batch of one; n of 0 or less draws nothing and picks no loop.
    const SpanStart span{d, n, walk.u, walk.v};
    if (n > 0)
        OverOpaqueNearestLoop(tinted, loop)(&span, 1, walk, tint);
}

BlendRows::NearestSpans BlendRows::OverOpaqueNearestLoop(bool tinted, Loop loop)
{
    return tinted ? NearestLoop<true>(loop) : NearestLoop<false>(loop);
}

void BlendRows::Add(uint32_t* d, const uint32_t* s, int32_t n, uint32_t tint, bool tinted, bool sourceHasAlpha,
                    bool simd)
{
    // SSE2 covers a multiple of 4 pixels; the scalar loop finishes the rest, or the whole row
    // without SSE2 or when simd is false.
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
