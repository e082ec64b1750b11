// Per-pixel blend arithmetic of the software drawing paths on 32-bit
// 0xAARRGGBB pixels (not premultiplied). Needs nothing; static inline
// functions only, shared by the blitters, the triangle rasterizer and the 3D device.
#pragma once

#include <cstdint>

namespace Kiva {

class Blend {
public:
    // Saturating add of two channel values (the 512-entry add table).
    static uint32_t AddSat(uint32_t a, uint32_t b)
    {
        uint32_t s = a + b;
        return s > 255 ? 255 : s;
    }

    // Colour of s weighted by w (0..256) over d, alpha left 0: red and blue as a
    // packed pair ((d * (256 - w)) >> 8) + ((s * w) >> 8), green as
    // (s * w + d * (256 - w)) >> 8.
    static uint32_t MixColor(uint32_t d, uint32_t s, uint32_t w)
    {
        uint32_t iw = 256 - w;
        uint32_t rb = ((((d & 0xFF00FF) * iw) >> 8) & 0xFF00FF) + ((((s & 0xFF00FF) * w) >> 8) & 0xFF00FF);
        uint32_t g = ((((s >> 8) & 0xFF) * w + ((d >> 8) & 0xFF) * iw) >> 8) & 0xFF;
        return rb | (g << 8);
    }

    // Normal blend of colour s with effective alpha a (1..255) onto d. An
    // opaque source replaces the pixel exactly (the weighted formula would give
    // (s * 255) >> 8, one unit short).
    static uint32_t Over(uint32_t d, uint32_t s, uint32_t a)
    {
        if (a == 255)
            return s | 0xFF000000u;
        uint32_t dA = d >> 24;
        uint32_t newA = dA + ((255 - dA) * a) / 255;
        uint32_t w = (a * 255) / newA;
        return MixColor(d, s, w) | (newA << 24);
    }

    // Normal blend onto a destination known to be opaque.
    static uint32_t OverOpaque(uint32_t d, uint32_t s, uint32_t a)
    {
        return a == 255 ? (s | 0xFF000000u) : (MixColor(d, s, a) | 0xFF000000u);
    }

    // Each channel of s multiplied by the tint channel, (s * c) >> 8; alpha kept.
    static uint32_t TintColor(uint32_t s, uint32_t tint)
    {
        uint32_t r = (((s >> 16) & 0xFF) * ((tint >> 16) & 0xFF)) >> 8;
        uint32_t g = (((s >> 8) & 0xFF) * ((tint >> 8) & 0xFF)) >> 8;
        uint32_t b = ((s & 0xFF) * (tint & 0xFF)) >> 8;
        return (s & 0xFF000000u) | (r << 16) | (g << 8) | b;
    }

    // Effective alpha of a tinted source pixel: (cA * sA) / 255.
    static uint32_t TintAlpha(uint32_t s, uint32_t tint) { return ((tint >> 24) * (s >> 24)) / 255; }

    // Additive: the destination alpha stays; channels add with saturation.
    static uint32_t Add(uint32_t d, uint32_t s)
    {
        uint32_t r = AddSat((d >> 16) & 0xFF, (s >> 16) & 0xFF);
        uint32_t g = AddSat((d >> 8) & 0xFF, (s >> 8) & 0xFF);
        uint32_t b = AddSat(d & 0xFF, s & 0xFF);
        return (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
    }

    // Colour channels of s scaled by f (0..256) as (c * f) >> 8; alpha dropped.
    static uint32_t Scale(uint32_t s, uint32_t f)
    {
        uint32_t rb = (((s & 0xFF00FF) * f) >> 8) & 0xFF00FF;
        uint32_t g = ((((s >> 8) & 0xFF) * f) >> 8) & 0xFF;
        return rb | (g << 8);
    }

    // Source of an additive blit: tint channels scaled by cA / 255 first, then
    // the source alpha when the source has partial alpha.
    static uint32_t AdditiveSource(uint32_t s, uint32_t tint, bool tinted, bool sourceHasAlpha)
    {
        uint32_t c = s;
        if (tinted) {
            uint32_t cA = tint >> 24;
            uint32_t r = (((s >> 16) & 0xFF) * ((cA * ((tint >> 16) & 0xFF)) / 255)) >> 8;
            uint32_t g = (((s >> 8) & 0xFF) * ((cA * ((tint >> 8) & 0xFF)) / 255)) >> 8;
            uint32_t b = ((s & 0xFF) * ((cA * (tint & 0xFF)) / 255)) >> 8;
            c = (r << 16) | (g << 8) | b;
        }
        if (sourceHasAlpha)
            c = Scale(c, s >> 24);
        return c;
    }

    // Bilinear mix of four pixels (top-left, top-right, bottom-left,
    // bottom-right) with 8-bit fractions fx, fy, all four channels.
    static uint32_t Bilerp(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t a = (p00 >> shift) & 0xFF, b = (p10 >> shift) & 0xFF;
            uint32_t c = (p01 >> shift) & 0xFF, d = (p11 >> shift) & 0xFF;
            uint32_t top = a * (256 - fx) + b * fx;
            uint32_t bottom = c * (256 - fx) + d * fx;
            out |= (((top * (256 - fy) + bottom * fy) >> 16) & 0xFF) << shift;
        }
        return out;
    }

    // Lanes of x (two 16-bit lanes holding values up to 255 * 255 + 128)
    // divided by 255 with rounding.
    static uint32_t Div255Pair(uint32_t x) { return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu; }

    // One channel multiplied as c * m / 255, rounded.
    static uint32_t MulRound(uint32_t c, uint32_t m)
    {
        uint32_t x = c * m + 128;
        return (x + (x >> 8)) >> 8;
    }

    // 3D device blending with the source's alpha a: normal is
    // s * a + d * (255 - a) per channel (alpha: a + dA * (255 - a)), additive is
    // d + s * a saturating with the destination alpha kept; all / 255 rounded.
    static uint32_t Blend3D(uint32_t d, uint32_t s, uint32_t a, bool additive)
    {
        if (additive) {
            uint32_t rb = Div255Pair((s & 0x00FF00FFu) * a + 0x00800080u) + (d & 0x00FF00FFu);
            uint32_t g = Div255Pair(((s >> 8) & 0xFFu) * a + 0x80u) + ((d >> 8) & 0xFFu);
            uint32_t carry = rb & 0x01000100u;
            rb = (rb | (carry - (carry >> 8))) & 0x00FF00FFu;
            g = g > 255 ? 255 : g;
            return (d & 0xFF000000u) | rb | (g << 8);
        }
        uint32_t ia = 255 - a;
        uint32_t rb = Div255Pair((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia + 0x00800080u);
        uint32_t ag = Div255Pair((0x00FF0000u | ((s >> 8) & 0xFFu)) * a + ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u);
        return rb | (ag << 8);
    }

    // All four channels of s multiplied by those of m, / 255 rounded.
    static uint32_t ModulateAll(uint32_t s, uint32_t m)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= MulRound((s >> shift) & 0xFF, (m >> shift) & 0xFF) << shift;
        return out;
    }

};

} // namespace Kiva
