/*
 * Software image of 32-bit ARGB pixels (alpha in the top byte) that draws fills, lines, blits,
 * stretches, rotations and textured triangles into itself. Its pixels live in one of three forms:
 * bits (width*height words plus one guard word), a palette with per-pixel indices after Palettize,
 * or only the premultiplied native copy after PurgeBits; GetBits rebuilds bits from whichever form
 * exists, while ReadPixels lets read-only callers expand a palette into scratch instead. Each
 * drawing call ends with BitsChanged, which counts the change and drops the derived caches (native
 * copy, run-length tables, alpha hull). CommitBits then rescans alpha to set hasTrans and
 * hasAlpha, which the blits read to choose the opaque-destination row path.
 */
#include "engine/graphics/MemoryImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/Blend.h"
#include "engine/graphics/BlendRows.h"
#include "engine/graphics/TriangleRasterizer.h"

namespace Kiva {

namespace {

// A packed colour equal to this means no tint, letting blits skip the tint step.
constexpr uint32_t White = 0xFFFFFFFFu;

uint32_t ChannelOf(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

uint32_t PackColor(const Color& c)
{
    // Each component is masked to its low byte rather than clamped, so a value of 256 packs as 0.
    return (uint32_t(c.alpha & 0xFF) << 24) | (uint32_t(c.red & 0xFF) << 16) | (uint32_t(c.green & 0xFF) << 8) |
           uint32_t(c.blue & 0xFF);
}

MemoryImage* AsMemoryImage(Image* image)
{
    // Any non-null image is marked drawn, even when it is not a MemoryImage and the cast gives
    // null, which callers treat as nothing to draw.
    MemoryImage* m = dynamic_cast<MemoryImage*>(image);
    if (image != nullptr)
        image->drawn = true;
    return m;
}

// Blends one row of source pixels (stepping by `step`) onto d. OpaqueDest:
// every destination pixel has alpha 255, where the general rule reduces to
// w = source alpha (no divisions) and forward rows take the vector loop.
template <bool Additive, bool Tinted, bool OpaqueDest>
void BlendRow(uint32_t* d, const uint32_t* s, int32_t step, int32_t n, uint32_t tint, bool sourceHasAlpha)
{
    // Only forward rows use the BlendRows routines; mirrored rows (step -1) and normal blends onto
    // a destination that may hold alpha take the per-pixel loop below.
    if (step == 1 && (Additive || OpaqueDest)) {
        if (Additive)
            BlendRows::Add(d, s, n, tint, Tinted, sourceHasAlpha, true);
        else
            BlendRows::OverOpaque(d, s, n, tint, Tinted, true);
        return;
    }
    for (int32_t i = 0; i < n; ++i, s += step) {
        uint32_t sp = *s;
        if constexpr (Additive) {
            d[i] = Blend::Add(d[i], Blend::AdditiveSource(sp, tint, Tinted, sourceHasAlpha));
        } else {
            // A pixel whose effective (tinted) alpha is 0 leaves the destination untouched.
            uint32_t a = Tinted ? Blend::TintAlpha(sp, tint) : sp >> 24;
            if (a == 0)
                continue;
            uint32_t c = Tinted ? Blend::TintColor(sp, tint) : sp;
            // Over has to account for destination alpha; OverOpaque may assume it is 255.
            d[i] = OpaqueDest ? Blend::OverOpaque(d[i], c, a) : Blend::Over(d[i], c, a);
        }
    }
}

using BlendRowFn = void (*)(uint32_t*, const uint32_t*, int32_t, int32_t, uint32_t, bool);

BlendRowFn ChooseRow(bool additive, bool tinted, bool opaqueDest)
{
    // Index bits are 4 additive, 2 tinted, 1 opaque destination, in template argument order; e.g.
    // additive and tinted onto a non-opaque image is 4|2 = 6, BlendRow<true, true, false>.
    static constexpr BlendRowFn table[8] = {
        &BlendRow<false, false, false>, &BlendRow<false, false, true>, &BlendRow<false, true, false>,
        &BlendRow<false, true, true>,   &BlendRow<true, false, false>, &BlendRow<true, false, true>,
        &BlendRow<true, true, false>,   &BlendRow<true, true, true>};
    return table[(additive ? 4 : 0) | (tinted ? 2 : 0) | (opaqueDest ? 1 : 0)];
}

// Blends one already filtered pixel by the normal or additive rule.
void BlendFiltered(uint32_t& d, uint32_t s, uint32_t tint, bool tinted, bool additive, bool sourceHasAlpha)
{
    // Runs the general row of length 1 with step 0; the source counts as having alpha whenever
    // this filtered pixel is not fully opaque, whatever the source image's flag says.
    ChooseRow(additive, tinted, false)(&d, &s, 0, 1, tint, sourceHasAlpha || (s >> 24) != 255);
}

// Clips a blit: dest (x, y, w, h) against the destination bounds and the
// source rectangle against the source bounds, moving both together. With
// mirror the source columns run backwards.
bool ClipBlit(int32_t& x, int32_t& y, Rect& src, int32_t destW, int32_t destH, int32_t srcW, int32_t srcH,
              bool mirror)
{
    // First the part of the requested source rectangle that lies inside the source image.
    Rect inSource = src.Intersection({0, 0, srcW, srcH});
    if (inSource.width <= 0 || inSource.height <= 0)
        return false;
    // Computed wide: the caller's rectangles may lie anywhere.
    int64_t left = int64_t(x) + (mirror ? (int64_t(src.x) + src.width) - (int64_t(inSource.x) + inSource.width)
                                        : int64_t(inSource.x) - src.x);
    // top shifts by what was cut above; left (just above) shifts by the cut on the left, or in a
    // mirrored blit by the cut on the right, since that side lands leftmost.
    int64_t top = int64_t(y) + inSource.y - src.y;
    // Clamp the destination span to the destination image.
    int64_t dLeft = std::max<int64_t>(left, 0), dTop = std::max<int64_t>(top, 0);
    int64_t dRight = std::min<int64_t>(left + inSource.width, destW);
    int64_t dBottom = std::min<int64_t>(top + inSource.height, destH);
    if (dRight <= dLeft || dBottom <= dTop)
        return false;
    // E.g. x = -3, src (0, 0, 10, 5) in a 10x5 source: left -3, dLeft 0, cutLeft 3, giving src.x
    // 3, width 7, x 0. Mirrored, a destination cut on the right removes the source's leftmost
    // columns, so src.x moves by cutRight instead.
    int64_t cutLeft = dLeft - left, cutRight = (left + inSource.width) - dRight;
    src.x = int32_t(inSource.x + (mirror ? cutRight : cutLeft));
    src.y = int32_t(inSource.y + (dTop - top));
    src.width = int32_t(dRight - dLeft);
    src.height = int32_t(dBottom - dTop);
    x = int32_t(dLeft);
    y = int32_t(dTop);
    return true;
}

// Integer weights (summing to 256) of the source pixels that make up each
// destination pixel along one axis.
struct Tap {
    // index is a source position counted from the start of the source rectangle on that axis;
    // weight is out of 256.
    int32_t index;
    uint32_t weight;
};

std::vector<std::vector<Tap>> AxisWeights(int32_t srcLen, int32_t destLen, int32_t first, int32_t count)
{
    // One tap list per destination position first to first+count-1 of a destLen axis mapped onto
    // srcLen source positions.
    std::vector<std::vector<Tap>> out(size_t(std::max(count, 0)));
    double scale = double(srcLen) / double(destLen);
    for (int32_t k = 0; k < count; ++k) {
        int32_t i = first + k;
        std::vector<Tap>& taps = out[size_t(k)];
        // Shrinking uses a box filter: destination pixel i averages source span [i*scale,
        // (i+1)*scale), each source pixel weighted by the fraction it covers. E.g. srcLen 3,
        // destLen 2: scale 1.5, i = 0 covers [0, 1.5), j = 0 gets 171 and j = 1 gets 85, summing
        // 256.
        if (srcLen > destLen) {
            double lo = i * scale, hi = (i + 1) * scale;
            int32_t j0 = int32_t(std::floor(lo)), j1 = std::min<int32_t>(int32_t(std::ceil(hi)), srcLen);
            uint32_t sum = 0;
            for (int32_t j = j0; j < j1; ++j) {
                double cover = std::min<double>(hi, j + 1) - std::max<double>(lo, j);
                uint32_t w = uint32_t(std::lround(cover / scale * 256.0));
                if (w != 0)
                    taps.push_back({j, w});
                sum += w;
            }
            // If every weight rounded to 0, one tap is kept so the pixel is not empty; the step
            // below then gives it all 256.
            if (taps.empty())
                taps.push_back({std::clamp(j0, 0, srcLen - 1), 0});
            // Put the rounding remainder on the biggest tap so the sum is 256.
            auto biggest = std::max_element(taps.begin(), taps.end(),
                                            [](const Tap& a, const Tap& b) { return a.weight < b.weight; });
            biggest->weight = uint32_t(int32_t(biggest->weight) + 256 - int32_t(sum));
        } else {
            // Enlarging or equal size interpolates between the two source pixels around the
            // destination pixel's centre, clamped at the edges. E.g. srcLen 2, destLen 4: i = 0
            // gives p = -0.25, both taps clamp to 0, so {0, 256}; i = 1 gives p = 0.25, so {0,
            // 192} and {1, 64}. Equal sizes give p = i and one tap.
            double p = (i + 0.5) * scale - 0.5;
            int32_t j0 = int32_t(std::floor(p));
            uint32_t f = uint32_t(std::lround((p - j0) * 256.0));
            int32_t a = std::clamp(j0, 0, srcLen - 1), b = std::clamp(j0 + 1, 0, srcLen - 1);
            if (f == 0 || a == b)
                taps.push_back({a, 256});
            else
                taps.push_back({a, 256 - f}), taps.push_back({b, f});
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- buffers

void MemoryImage::FreeCaches()
{
    // Only derived data is dropped; bits, palette and indices stay.
    nativeAlpha.clear();
    rlAlpha.clear();
    rlAdditive.clear();
    alphaHull.reset();
}

void MemoryImage::BitsChanged()
{
    // bitsChanged tells CommitBits the alpha flags are stale; the counter grows on every change.
    ++bitsChangedCount;
    bitsChanged = true;
    FreeCaches();
}

void MemoryImage::Create(int32_t w, int32_t h)
{
    // No pixel storage is allocated here; GetBits allocates on first use, zero-filled, so a new
    // image is fully transparent.
    bits.clear();
    palette.clear();
    paletteIndices.clear();
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    // With both flags set, blits never take the opaque-destination path on a fresh image until
    // CommitBits rescans it.
    hasTrans = true;
    hasAlpha = true;
    BitsChanged();
}

uint32_t* MemoryImage::GetBits()
{
    if (!bits.empty())
        return bits.data();
    size_t count = size_t(width) * size_t(height);
    if (count == 0)
        return nullptr;
    // One extra word past the pixels holds GuardValue; pixel counts everywhere exclude it.
    bits.assign(count + 1, 0);
    bits[count] = GuardValue;
    // Rebuild from the palette, which is then dropped since bits now hold the pixels; the indices
    // must cover exactly width*height.
    if (!palette.empty() && paletteIndices.size() == count) {
        for (size_t i = 0; i < count; ++i)
            bits[i] = palette[paletteIndices[i]];
        palette.clear();
        paletteIndices.clear();
        nativeAlpha.clear();
    } else if (nativeAlpha.size() == count) {
        const PixelFormat& f = nativeFormat;
        for (size_t i = 0; i < count; ++i) {
            uint32_t n = nativeAlpha[i];
            uint32_t a = n >> 24;
            auto un = [&](uint32_t mask, int32_t shift, int32_t nbits) {
                return std::min<uint32_t>(255, (PixelFormat::Channel(n, mask, shift, nbits) * 256) / (a + 1));
            };
            bits[i] = (a << 24) | (un(f.redMask, f.redShift, f.redBits) << 16) |
                      (un(f.greenMask, f.greenShift, f.greenBits) << 8) | un(f.blueMask, f.blueShift, f.blueBits);
        }
    }
    return bits.data();
}

const uint32_t* MemoryImage::ReadPixels(std::vector<uint32_t>& scratch)
{
    // A paletted image is expanded into the caller's scratch without creating bits, so reading
    // keeps the palette form; any other image goes through GetBits, which may allocate.
    if (bits.empty() && !palette.empty() && paletteIndices.size() == size_t(width) * size_t(height)) {
        scratch.resize(paletteIndices.size());
        for (size_t i = 0; i < paletteIndices.size(); ++i)
            scratch[i] = palette[paletteIndices[i]];
        return scratch.data();
    }
    return GetBits();
}

void MemoryImage::SetBits(const uint32_t* pixels, int32_t w, int32_t h, bool commit)
{
    // Passing back the image's own buffer does nothing: no copy and no BitsChanged.
    if (pixels != nullptr && !bits.empty() && pixels == bits.data())
        return;
    palette.clear();
    paletteIndices.clear();
    w = std::max(w, 0);
    h = std::max(h, 0);
    size_t count = size_t(w) * size_t(h);
    // Storage is reallocated only when the size changes; with null pixels the old contents remain,
    // or zeros after a reallocation.
    if (w != width || h != height || bits.size() != count + 1) {
        width = w;
        height = h;
        bits.assign(count + 1, 0);
    }
    if (pixels != nullptr && count != 0)
        std::memcpy(bits.data(), pixels, count * sizeof(uint32_t));
    bits[count] = GuardValue;
    BitsChanged();
    // With commit the alpha flags are rescanned at once; otherwise they stay stale until the next
    // CommitBits.
    if (commit)
        CommitBits();
}

void MemoryImage::CommitBits()
{
    // Skipped when nothing changed since the last scan, or once SetImageMode fixed the flags;
    // nothing in this file clears forced.
    if (!bitsChanged || forced)
        return;
    hasAlpha = false;
    // hasTrans is set by any pixel of alpha 0, hasAlpha by any partial alpha; fully opaque pixels
    // set neither.
    auto examine = [this](const uint32_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            uint32_t a = p[i] >> 24;
            if (a == 0)
                hasTrans = true;
            else if (a != 255)
                hasAlpha = true;
        }
    };
    if (!bits.empty()) {
        hasTrans = false;
        // The guard word is left out of the scan.
        examine(bits.data(), bits.size() - 1);
    } else if (!palette.empty()) {
        hasTrans = false;
        // All 256 palette entries are scanned, including the zero padding Palettize adds, so a
        // palette of fewer than 256 colours reports transparency.
        examine(palette.data(), palette.size());
    } else {
        // No pixel data at all (empty, or purged without bits) counts as transparent.
        hasTrans = true;
    }
    bitsChanged = false;
}

void MemoryImage::SetImageMode(bool trans, bool alpha)
{
    hasTrans = trans;
    hasAlpha = alpha;
    forced = true;
}

void MemoryImage::SetVolatile(bool flag) { isVolatile = flag; }

void MemoryImage::Clear()
{
    // GetBits allocates storage first if needed, so clearing a never-drawn image still creates its
    // bits.
    if (uint32_t* p = GetBits())
        std::fill(p, p + size_t(width) * size_t(height), 0u);
    BitsChanged();
}

bool MemoryImage::Palettize()
{
    // Already paletted counts as success.
    if (!palette.empty())
        return true;
    const uint32_t* p = GetBits();
    size_t count = size_t(width) * size_t(height);
    if (p == nullptr)
        return false;
    // Sorted (colour, palette entry) table searched by bisection.
    std::vector<std::pair<uint32_t, uint8_t>> table;
    // table maps each colour seen to its palette index, kept sorted so lower_bound both finds a
    // colour and gives its insertion point.
    palette.clear();
    paletteIndices.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        auto it = std::lower_bound(table.begin(), table.end(), p[i],
                                   [](const std::pair<uint32_t, uint8_t>& e, uint32_t c) { return e.first < c; });
        if (it == table.end() || it->first != p[i]) {
            // A 257th distinct colour abandons the conversion: indices freed, bits kept, and
            // wantPalette cleared so ReInit does not retry.
            if (palette.size() == 256) {
                palette.clear();
                paletteIndices.clear();
                wantPalette = false;
                return false;
            }
            it = table.insert(it, {p[i], uint8_t(palette.size())});
            palette.push_back(p[i]);
        }
        paletteIndices[i] = it->second;
    }
    // The palette is padded to 256 with transparent black and bits are dropped, so the pixels now
    // live only as palette plus indices.
    palette.resize(256, 0);
    bits.clear();
    nativeAlpha.clear();
    wantPalette = true;
    return true;
}

const uint32_t* MemoryImage::GetNativeAlphaData(const PixelFormat& f)
{
    // Cache reuse compares only the three colour masks, not shifts or bit counts.
    bool samePlace = nativeFormat.redMask == f.redMask && nativeFormat.greenMask == f.greenMask &&
                     nativeFormat.blueMask == f.blueMask;
    if (!nativeAlpha.empty() && samePlace)
        return nativeAlpha.data();
    nativeFormat = f;
    auto convert = [&f](uint32_t p) {
        uint32_t a = p >> 24;
        auto ch = [&](int shift, uint32_t mask, int32_t toShift, int32_t nbits) {
            // Premultiply as channel*(a+1)>>8, keep the top nbits and move them into place. E.g.
            // red 255 with alpha 128 into 5 bits at shift 11: 255*129>>8 = 128, >>3 = 16, then
            // <<11.
            uint32_t c = (ChannelOf(p, shift) * (a + 1)) >> 8;
            return ((c >> (8 - nbits)) << toShift) & mask;
        };
        return (a << 24) | ch(16, f.redMask, f.redShift, f.redBits) | ch(8, f.greenMask, f.greenShift, f.greenBits) |
               ch(0, f.blueMask, f.blueShift, f.blueBits);
    };
    // A paletted image gets one native entry per palette colour, reached through paletteIndices,
    // not one per pixel.
    if (bits.empty() && !palette.empty()) {
        nativeAlpha.resize(palette.size());
        std::transform(palette.begin(), palette.end(), nativeAlpha.begin(), convert);
    } else {
        const uint32_t* p = GetBits();
        size_t count = size_t(width) * size_t(height);
        nativeAlpha.resize(count);
        if (p != nullptr)
            std::transform(p, p + count, nativeAlpha.begin(), convert);
    }
    return nativeAlpha.data();
}

namespace {

// Fills a run-length table from a per-pixel class.
template <class ClassOf>
void BuildRunTable(std::vector<uint8_t>& table, int32_t w, int32_t h, ClassOf classOf)
{
    // Each entry counts the pixels from here rightwards in the row that share this pixel's class,
    // capped at 255; building right to left lets each count extend its right neighbour's. E.g.
    // classes 0 0 1 give 2 1 1.
    table.assign(size_t(w) * size_t(h), 0);
    for (int32_t y = 0; y < h; ++y) {
        size_t row = size_t(y) * size_t(w);
        int32_t run = 0;
        int prevClass = -1;
        for (int32_t x = w - 1; x >= 0; --x) {
            int c = classOf(row + size_t(x));
            run = c == prevClass ? run + 1 : 1;
            prevClass = c;
            table[row + size_t(x)] = uint8_t(std::min(run, 255));
        }
    }
}

int AlphaClass(uint32_t p)
{
    uint32_t a = p >> 24;
    // 0 transparent, 1 opaque, 2 partial alpha.
    return a == 0 ? 0 : (a == 255 ? 1 : 2);
}

} // namespace

const AlphaHull& MemoryImage::GetAlphaHull()
{
    // Built lazily; BitsChanged drops it through FreeCaches.
    if (!alphaHull) {
        const uint32_t* p = GetBits();
        alphaHull = p != nullptr ? AlphaHull::Of(p, width, height, AlphaHullMargin) : AlphaHull();
    }
    return *alphaHull;
}

const uint8_t* MemoryImage::GetRLAlphaData()
{
    if (!rlAlpha.empty())
        return rlAlpha.data();
    if (width <= 0 || height <= 0)
        return nullptr;
    // Paletted images are classified through the palette without expanding to bits.
    if (bits.empty() && !palette.empty())
        BuildRunTable(rlAlpha, width, height, [this](size_t i) { return AlphaClass(palette[paletteIndices[i]]); });
    else {
        const uint32_t* p = GetBits();
        BuildRunTable(rlAlpha, width, height, [p](size_t i) { return AlphaClass(p[i]); });
    }
    return rlAlpha.data();
}

const uint8_t* MemoryImage::GetRLAdditiveData(const PixelFormat& f)
{
    if (!rlAdditive.empty())
        return rlAdditive.data();
    if (width <= 0 || height <= 0)
        return nullptr;
    bool paletted = bits.empty() && !palette.empty();
    // The native copy is built first, or reused; in paletted form it has one entry per palette
    // colour.
    const uint32_t* native = GetNativeAlphaData(f);
    uint32_t colorMask = f.redMask | f.greenMask | f.blueMask;
    BuildRunTable(rlAdditive, width, height, [&](size_t i) {
        uint32_t n = paletted ? native[paletteIndices[i]] : native[i];
        // Class 0 where the premultiplied colour is black, which adds nothing; alpha itself is
        // ignored.
        return (n & colorMask) == 0 ? 0 : 1;
    });
    return rlAdditive.data();
}

void MemoryImage::PurgeBits()
{
    // The flag is set even when there are no bits, so ReInit repeats the purge later.
    purgeBits = true;
    if (bits.empty())
        return;
    // The pixels are first kept in native form so GetBits can rebuild them; the current native
    // format is reused.
    GetNativeAlphaData(nativeFormat);
    bits.clear();
}

void MemoryImage::DeleteSWBuffers()
{
    // Bits are rebuilt from palette or native copy first, since FreeCaches would drop the native
    // copy a purged image depends on.
    GetBits();
    FreeCaches();
}

void MemoryImage::Delete3DBuffers() {}

void MemoryImage::DeleteExtraBuffers()
{
    DeleteSWBuffers();
    Delete3DBuffers();
}

void MemoryImage::ReInit()
{
    // Palettize runs first because it needs the bits that PurgeBits would remove.
    if (wantPalette)
        Palettize();
    if (purgeBits)
        PurgeBits();
}

void MemoryImage::DeleteNativeData()
{
    // Materialises bits first so dropping the native copy loses no pixels.
    GetBits();
    nativeAlpha.clear();
    rlAdditive.clear();
}

// ---------------------------------------------------------------- fills

void MemoryImage::FillRect(const Rect& rect, const Color& color, int32_t)
{
    // Drawing is clipped to the image; an empty result draws nothing.
    Rect r = rect.Intersection({0, 0, width, height});
    if (r.width <= 0 || r.height <= 0)
        return;
    uint32_t* p = GetBits();
    uint32_t packed = PackColor(color);
    uint32_t cA = uint32_t(std::clamp(color.alpha, 0, 255));
    for (int32_t y = r.y; y < r.y + r.height; ++y) {
        uint32_t* row = p + size_t(y) * size_t(width) + size_t(r.x);
        // Opaque colour is a plain store, alpha 0 draws nothing, anything else blends with Over.
        if (cA == 255) {
            std::fill(row, row + r.width, packed);
            continue;
        }
        if (cA == 0)
            continue;
        for (int32_t x = 0; x < r.width; ++x)
            row[x] = Blend::Over(row[x], packed, cA);
    }
    BitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect)
{
    Rect r = rect.Intersection({0, 0, width, height});
    if (r.width <= 0 || r.height <= 0)
        return;
    uint32_t* p = GetBits();
    for (int32_t y = r.y; y < r.y + r.height; ++y)
        std::fill(p + size_t(y) * size_t(width) + size_t(r.x), p + size_t(y) * size_t(width) + size_t(r.x + r.width),
                  0u);
    BitsChanged();
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode)
{
    // Coordinates at or beyond 2^28 are rejected so the casts and differences below cannot
    // overflow; NaN also fails this test.
    constexpr double limit = 1 << 28;
    if (!(std::fabs(x1) < limit && std::fabs(y1) < limit && std::fabs(x2) < limit && std::fabs(y2) < limit))
        return;
    int32_t ix1 = int32_t(x1), iy1 = int32_t(y1), ix2 = int32_t(x2), iy2 = int32_t(y2);
    // Axis-aligned lines become a FillRect one pixel thick that includes both endpoints; FillRect
    // ignores the draw mode.
    if (iy1 == iy2 || ix1 == ix2) {
        FillRect({std::min(ix1, ix2), std::min(iy1, iy2), std::abs(ix2 - ix1) + 1, std::abs(iy2 - iy1) + 1}, color,
                 drawMode);
        return;
    }
    uint32_t* p = GetBits();
    if (p == nullptr)
        return;
    uint32_t cA = uint32_t(std::clamp(color.alpha, 0, 255));
    uint32_t c[3] = {uint32_t(color.red & 0xFF), uint32_t(color.green & 0xFF), uint32_t(color.blue & 0xFF)};
    auto plot = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint32_t& d = p[size_t(y) * size_t(width) + size_t(x)];
        uint32_t out[3];
        for (int k = 0; k < 3; ++k) {
            uint32_t dc = ChannelOf(d, 16 - 8 * k);
            // Mode 1 adds colour*alpha/255 with saturation and keeps the destination alpha; every
            // other mode stores alpha 255.
            if (drawMode == 1)
                out[k] = Blend::AddSat(dc, (c[k] * cA) / 255);
            else if (cA == 255)
                out[k] = (c[k] * 255 + 127) >> 8;
            else
                out[k] = std::min<uint32_t>(255, ((dc * (256 - cA) + 127) >> 8) +
                                                     (((((c[k] * cA + 128) >> 8) * 255) + 127) >> 8));
        }
        uint32_t a = drawMode == 1 ? (d >> 24) : 255;
        d = (a << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
    };
    // Walk the major axis from the lower end.
    bool steep = std::abs(iy2 - iy1) > std::abs(ix2 - ix1);
    // a runs along the major axis, b along the minor one.
    int32_t a0 = steep ? iy1 : ix1, b0 = steep ? ix1 : iy1, a1 = steep ? iy2 : ix2, b1 = steep ? ix2 : iy2;
    if (a0 > a1) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    int32_t da = a1 - a0, db = std::abs(b1 - b0), stepB = b1 > b0 ? 1 : -1;
    // err starts at half the major length and loses the minor delta each step; going negative
    // steps the minor coordinate. E.g. (0,0) to (4,2) plots (0,0), (1,0), (2,1), (3,1), (4,2).
    int32_t err = da / 2;
    for (int32_t a = a0, b = b0; a <= a1; ++a) {
        steep ? plot(b, a) : plot(a, b);
        err -= db;
        if (err < 0) {
            b += stepB;
            err += da;
        }
    }
    BitsChanged();
}

void MemoryImage::BlendPixel(uint32_t& d, uint32_t coverageAlpha, const Color& color)
{
    // Zero coverage leaves the pixel untouched.
    if (coverageAlpha == 0)
        return;
    d = Blend::Over(d, PackColor(color), coverageAlpha);
}

void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode)
{
    constexpr double limit = 1 << 28;
    if (!(std::fabs(x1) < limit && std::fabs(y1) < limit && std::fabs(x2) < limit && std::fabs(y2) < limit))
        return;
    uint32_t* p = GetBits();
    if (p == nullptr)
        return;
    uint32_t cA = uint32_t(std::clamp(color.alpha, 0, 255));
    uint32_t packed = PackColor(color);
    auto plot = [&](int32_t x, int32_t y, double coverage) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        // Coverage scales the colour's alpha, rounded; e.g. alpha 200 at coverage 0.25 gives 50.
        uint32_t a = uint32_t(cA * std::clamp(coverage, 0.0, 1.0) + 0.5);
        uint32_t& d = p[size_t(y) * size_t(width) + size_t(x)];
        // Mode 1 adds the colour as Blend::Scale gives it for that alpha; every other mode blends
        // normally.
        if (drawMode == 1)
            d = Blend::Add(d, Blend::Scale(packed, a));
        else
            BlendPixel(d, a, color);
    };
    // Coverage-weighted walk along the major axis: each step shares the
    // colour between the two pixels that straddle the ideal line.
    bool steep = std::fabs(y2 - y1) > std::fabs(x2 - x1);
    // Steep lines are handled transposed, so x is always the major axis and runs upwards after the
    // next swap.
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    double dx = x2 - x1;
    double gradient = dx == 0 ? 0 : (y2 - y1) / dx;
    // Endpoints round to the nearest column; each column splits between the row below the ideal y
    // and the next. E.g. y = 3.25 gives row 3 0.75 and row 4 0.25.
    int32_t xs = int32_t(std::lround(x1)), xe = int32_t(std::lround(x2));
    for (int32_t x = xs; x <= xe; ++x) {
        double y = y1 + gradient * (x - x1);
        double fy = std::floor(y);
        double frac = y - fy;
        int32_t iy = int32_t(fy);
        steep ? plot(iy, x, 1 - frac) : plot(x, iy, 1 - frac);
        steep ? plot(iy + 1, x, frac) : plot(x, iy + 1, frac);
    }
    BitsChanged();
}

void MemoryImage::FillScanLinesWithCoverage(const Span* spans, int32_t count, const Color& color, int32_t,
                                            const uint8_t* coverage, int32_t coverX, int32_t coverY,
                                            int32_t coverWidth, int32_t coverHeight)
{
    uint32_t* p = GetBits();
    if (p == nullptr || spans == nullptr || coverage == nullptr)
        return;
    uint32_t packed = PackColor(color);
    uint32_t cA = uint32_t(std::clamp(color.alpha, 0, 255));
    for (int32_t i = 0; i < count; ++i) {
        const Span& s = spans[i];
        // Rows outside the image or the coverage mask are skipped; columns clip to the span, the
        // image and the mask.
        if (s.y < 0 || s.y >= height || s.y < coverY || s.y >= coverY + coverHeight)
            continue;
        int32_t x0 = std::max({s.x, 0, coverX});
        int64_t x1 = std::min<int64_t>({int64_t(s.x) + s.width, width, int64_t(coverX) + coverWidth});
        uint32_t* row = p + size_t(s.y) * size_t(width);
        const uint8_t* cov = coverage + size_t(s.y - coverY) * size_t(coverWidth);
        for (int32_t x = x0; x < x1; ++x) {
            // Coverage 0..255 becomes weight cov+1, so g>>8 is alpha*(cov+1)/256; e.g. alpha 255
            // at coverage 127 gives 127, and a result below 1 is skipped.
            uint32_t g = cA * (uint32_t(cov[x - coverX]) + 1);
            if (g < 256)
                continue;
            row[x] = Blend::Over(row[x], packed, g >> 8);
        }
    }
    BitsChanged();
}

// ---------------------------------------------------------------- blits

void MemoryImage::Blt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color, int32_t drawMode)
{
    BltInternal(source, x, y, srcRect, color, drawMode, false);
}

void MemoryImage::BltMirror(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                            int32_t drawMode)
{
    BltInternal(source, x, y, srcRect, color, drawMode, true);
}

void MemoryImage::BltInternal(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                              int32_t drawMode, bool mirror)
{
    MemoryImage* src = AsMemoryImage(source);
    // Only normal (0) and additive (1) modes draw; any other mode does nothing.
    if (src == nullptr || (drawMode != 0 && drawMode != 1))
        return;
    Rect s = srcRect;
    if (!ClipBlit(x, y, s, width, height, src->width, src->height, mirror))
        return;
    std::vector<uint32_t> scratch;
    const uint32_t* sp = src->ReadPixels(scratch);
    // For a self-blit the source is copied first, so overlapping rows read the original pixels.
    if (src == this) {
        scratch.assign(sp, sp + size_t(width) * size_t(height));
        sp = scratch.data();
    }
    uint32_t* dp = GetBits();
    // Both images' alpha flags are made current before the row path is chosen.
    src->CommitBits();
    CommitBits();
    uint32_t tint = PackColor(color);
    bool tinted = tint != White;
    size_t sw = size_t(src->width), dw = size_t(width);
    // Normal, untinted, forward blit onto a destination with neither transparent nor partial
    // pixels.
    if (drawMode == 0 && !tinted && !mirror && !hasAlpha && !hasTrans) {
        // Opaque destination: the row loop skips transparent and copies
        // opaque groups of pixels itself.
        for (int32_t row = 0; row < s.height; ++row)
            BlendRows::OverOpaque(dp + size_t(y + row) * dw + size_t(x), sp + size_t(s.y + row) * sw + size_t(s.x),
                                  s.width, White, false, true);
    } else {
        // The opaque-destination rows apply only without transparent or partial pixels; mirrored
        // rows start at the source's last column and step back.
        BlendRowFn fn = ChooseRow(drawMode == 1, tinted, !hasAlpha && !hasTrans);
        for (int32_t row = 0; row < s.height; ++row) {
            const uint32_t* srow = sp + size_t(s.y + row) * sw + size_t(mirror ? s.x + s.width - 1 : s.x);
            fn(dp + size_t(y + row) * dw + size_t(x), srow, mirror ? -1 : 1, s.width, tint, src->hasAlpha);
        }
    }
    BitsChanged();
}

void MemoryImage::BltF(Image* source, float x, float y, const Rect& srcRect, const Rect& clipRect,
                       const Color& color, int32_t drawMode)
{
    BltRotated(source, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

void MemoryImage::BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clipRect,
                             const Color& color, int32_t drawMode, double angle, float centerX, float centerY)
{
    MemoryImage* src = AsMemoryImage(source);
    // Drawing an image onto itself is refused here.
    if (src == nullptr || src == this || (drawMode != 0 && drawMode != 1))
        return;
    Rect s = srcRect.Intersection({0, 0, src->width, src->height});
    if (s.width <= 0 || s.height <= 0 || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle))
        return;
    double cosA = std::cos(angle), sinA = std::sin(angle);
    // c is the pivot in destination coordinates.
    double cx = double(x) + centerX, cy = double(y) + centerY;
    // Forward map of a source-local point: (x, y) + c + R(l - c) with
    // R = [[cos, sin], [-sin, cos]].
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    // The bounding box of the four transformed corners, clipped to clipRect and the image, bounds
    // the pixels visited.
    for (int corner = 0; corner < 4; ++corner) {
        double lx = (corner & 1) ? s.width : 0, ly = (corner & 2) ? s.height : 0;
        double rx = lx - centerX, ry = ly - centerY;
        double dx = cx + cosA * rx + sinA * ry, dy = cy - sinA * rx + cosA * ry;
        minX = std::min(minX, dx), maxX = std::max(maxX, dx);
        minY = std::min(minY, dy), maxY = std::max(maxY, dy);
    }
    Rect area = clipRect.Intersection({0, 0, width, height});
    double left = std::max<double>(std::floor(minX), area.x), top = std::max<double>(std::floor(minY), area.y);
    double right = std::min<double>(std::ceil(maxX), double(area.x) + area.width);
    double bottom = std::min<double>(std::ceil(maxY), double(area.y) + area.height);
    if (right <= left || bottom <= top)
        return;
    std::vector<uint32_t> scratch;
    const uint32_t* sp = src->ReadPixels(scratch);
    uint32_t* dp = GetBits();
    src->CommitBits();
    uint32_t tint = PackColor(color);
    bool tinted = tint != White;
    // Inverse map per pixel, stepped in 16.16 fixed point along each row.
    int32_t stepX = int32_t(std::lround(cosA * 65536.0)), stepY = int32_t(std::lround(sinA * 65536.0));
    for (int32_t py = int32_t(top); py < int32_t(bottom); ++py) {
        double rx = left - cx, ry = py - cy;
        int32_t u = int32_t(std::lround((centerX + cosA * rx - sinA * ry) * 65536.0));
        int32_t v = int32_t(std::lround((centerY + sinA * rx + cosA * ry) * 65536.0));
        uint32_t* drow = dp + size_t(py) * size_t(width);
        for (int32_t px = int32_t(left); px < int32_t(right); ++px, u += stepX, v += stepY) {
            // x0, y0 is the top-left bilinear cell; a pixel is drawn while any of its four
            // neighbours lies in s, so x0 = -1 still gets its right neighbour.
            int32_t x0 = u >> 16, y0 = v >> 16;
            if (x0 < -1 || y0 < -1 || x0 >= s.width || y0 >= s.height)
                continue;
            // fx and fy are the top 8 fraction bits; the four weights sum to 65536.
            uint32_t fx = uint32_t(u >> 8) & 0xFF, fy = uint32_t(v >> 8) & 0xFF;
            uint32_t weights[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
            uint64_t sumA = 0, sumR = 0, sumG = 0, sumB = 0;
            for (int n = 0; n < 4; ++n) {
                int32_t sx = x0 + (n & 1), sy = y0 + (n >> 1);
                if (weights[n] == 0 || sx < 0 || sy < 0 || sx >= s.width || sy >= s.height)
                    continue;
                uint32_t p = sp[size_t(s.y + sy) * size_t(src->width) + size_t(s.x + sx)];
                // Colours are weighted by alpha, so transparent neighbours do not darken edges;
                // dividing by sumA restores the straight colour.
                uint64_t wa = uint64_t(weights[n]) * (p >> 24);
                sumA += wa;
                sumR += wa * ChannelOf(p, 16);
                sumG += wa * ChannelOf(p, 8);
                sumB += wa * ChannelOf(p, 0);
            }
            if (sumA == 0)
                continue;
            // Alpha is the weighted sum over 65536, rounded and capped at 255.
            uint32_t a = uint32_t(std::min<uint64_t>(255, (sumA + 32768) >> 16));
            if (a == 0)
                continue;
            uint32_t sample = (a << 24) | (uint32_t(sumR / sumA) << 16) | (uint32_t(sumG / sumA) << 8) |
                              uint32_t(sumB / sumA);
            BlendFiltered(drow[px], sample, tint, tinted, drawMode == 1, src->hasAlpha);
        }
    }
    BitsChanged();
}

void MemoryImage::StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                             const Color& color, int32_t, bool fastStretch)
{
    StretchInternal(source, destRect, srcRect, clipRect, color, fastStretch, false);
}

void MemoryImage::StretchBltMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                   const Color& color, int32_t, bool fastStretch)
{
    StretchInternal(source, destRect, srcRect, clipRect, color, fastStretch, true);
}

void MemoryImage::StretchInternal(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                  const Color& color, bool fastStretch, bool mirror)
{
    MemoryImage* src = AsMemoryImage(source);
    constexpr int32_t limit = 1 << 28; // farther out is never on an image; skipped against overflow
    if (src == nullptr || src == this || destRect.width <= 0 || destRect.height <= 0 || destRect.width > limit ||
        destRect.height > limit || std::abs(int64_t(destRect.x)) > limit || std::abs(int64_t(destRect.y)) > limit)
        return;
    // The source rectangle must lie wholly inside the source; unlike Blt it is not clipped.
    if (srcRect.Intersection({0, 0, src->width, src->height}) != srcRect || srcRect.width <= 0 ||
        srcRect.height <= 0)
        return;
    // d is the visible part of destRect in destination coordinates.
    Rect d = destRect.Intersection(clipRect).Intersection({0, 0, width, height});
    if (d.width <= 0 || d.height <= 0)
        return;
    std::vector<uint32_t> scratch;
    const uint32_t* sp = src->ReadPixels(scratch);
    uint32_t* dp = GetBits();
    src->CommitBits();
    uint32_t tint = PackColor(color);
    bool tinted = tint != White;
    CommitBits();
    // Stretches always blend normally; both public entry points ignore their draw mode argument.
    BlendRowFn fn = ChooseRow(false, tinted, !hasAlpha && !hasTrans);
    // Destination column k of the clipped area in destRect's own numbering.
    auto destColumn = [&](int32_t k) {
        // E.g. destRect.x 10, width 100, d.x 30: k = 0 is column 20, or 79 mirrored.
        int32_t i = d.x - destRect.x + k;
        return mirror ? destRect.width - 1 - i : i;
    };
    size_t sw = size_t(src->width);
    if (fastStretch) {
        std::vector<uint32_t> row(size_t(d.width));
        for (int32_t ry = 0; ry < d.height; ++ry) {
            // Nearest source row and column by integer scaling; e.g. 100 source rows onto 200
            // destination rows sends destination row 7 to source row 3.
            int64_t sy = srcRect.y + (int64_t(d.y - destRect.y + ry) * srcRect.height) / destRect.height;
            const uint32_t* srow = sp + size_t(sy) * sw;
            for (int32_t k = 0; k < d.width; ++k)
                row[size_t(k)] = srow[srcRect.x + (int64_t(destColumn(k)) * srcRect.width) / destRect.width];
            fn(dp + size_t(d.y + ry) * size_t(width) + size_t(d.x), row.data(), 1, d.width, tint, src->hasAlpha);
        }
        BitsChanged();
        return;
    }
    // Filtered: horizontal pass into four sums per pixel, then vertical.
    std::vector<std::vector<Tap>> xTaps(size_t(d.width));
    for (int32_t k = 0; k < d.width; ++k)
        xTaps[size_t(k)] = AxisWeights(srcRect.width, destRect.width, destColumn(k), 1)[0];
    std::vector<std::vector<Tap>> yTaps = AxisWeights(srcRect.height, destRect.height, d.y - destRect.y, d.height);
    // Only the source rows that some vertical tap touches are summed horizontally.
    int32_t firstRow = yTaps.front().front().index, lastRow = firstRow;
    for (const auto& taps : yTaps)
        for (const Tap& t : taps)
            firstRow = std::min(firstRow, t.index), lastRow = std::max(lastRow, t.index);
    int32_t rows = lastRow - firstRow + 1;
    // Per touched source row and destination column, the horizontally weighted A, R, G, B, each up
    // to 256 times the channel.
    std::vector<uint32_t> sums(size_t(rows) * size_t(d.width) * 4);
    for (int32_t r = 0; r < rows; ++r) {
        const uint32_t* srow = sp + size_t(srcRect.y + firstRow + r) * sw + size_t(srcRect.x);
        uint32_t* out = sums.data() + size_t(r) * size_t(d.width) * 4;
        for (int32_t k = 0; k < d.width; ++k, out += 4)
            for (const Tap& t : xTaps[size_t(k)]) {
                uint32_t p = srow[t.index];
                // Channels are summed straight, not weighted by alpha as in the rotated blit.
                out[0] += t.weight * (p >> 24);
                out[1] += t.weight * ChannelOf(p, 16);
                out[2] += t.weight * ChannelOf(p, 8);
                out[3] += t.weight * ChannelOf(p, 0);
            }
    }
    std::vector<uint32_t> row(size_t(d.width));
    for (int32_t ry = 0; ry < d.height; ++ry) {
        for (int32_t k = 0; k < d.width; ++k) {
            uint32_t acc[4] = {0, 0, 0, 0};
            for (const Tap& t : yTaps[size_t(ry)]) {
                const uint32_t* in = sums.data() + (size_t(t.index - firstRow) * size_t(d.width) + size_t(k)) * 4;
                for (int c = 0; c < 4; ++c)
                    acc[c] += t.weight * in[c];
            }
            for (uint32_t& a : acc)
                a = std::min<uint32_t>(255, (a + 32768) >> 16);
            row[size_t(k)] = (acc[0] << 24) | (acc[1] << 16) | (acc[2] << 8) | acc[3];
        }
        fn(dp + size_t(d.y + ry) * size_t(width) + size_t(d.x), row.data(), 1, d.width, tint, src->hasAlpha);
    }
    BitsChanged();
}

// ---------------------------------------------------------------- triangles

void MemoryImage::DrawTriangles(MemoryImage* texture, const TriVertex* vertices, int32_t polygonSize,
                                int32_t polygonCount, const Rect& clipRect, const Color& color, bool blend,
                                bool vertexColors)
{
    uint32_t* dp = GetBits();
    // A texture equal to the target is refused; a null texture leaves tex default-constructed.
    if (dp == nullptr || texture == this)
        return;
    std::vector<uint32_t> scratch;
    TriangleRasterizer::Texture tex;
    if (texture != nullptr) {
        tex.pixels = texture->ReadPixels(scratch);
        tex.width = texture->width;
        tex.height = texture->height;
        texture->CommitBits();
        // The rasteriser treats the texture as having alpha when any pixel is transparent or
        // partial.
        tex.hasAlpha = texture->hasAlpha || texture->hasTrans;
    }
    // The target is declared X8R8G8B8 when IsOpaqueFormat says so, otherwise A8R8G8B8.
    TriangleRasterizer::Target target{dp, width, height, width,
                                      IsOpaqueFormat() ? TriangleRasterizer::Format_X8R8G8B8
                                                       : TriangleRasterizer::Format_A8R8G8B8};
    // Polygons are consecutive runs of polygonSize vertices.
    for (int32_t i = 0; i < polygonCount; ++i)
        TriangleRasterizer::DrawPolygon(target, clipRect, vertices + size_t(i) * size_t(polygonSize), polygonSize,
                                        tex, PackColor(color), blend, vertexColors);
    BitsChanged();
}

bool MemoryImage::MatrixQuad(const MemoryImage& src, float x, float y, const Matrix3& matrix, const Rect& srcRect,
                             TriVertex quad[4])
{
    Rect s = srcRect.Intersection({0, 0, src.width, src.height});
    if (s.width <= 0 || s.height <= 0)
        return false;
    // Corners are centred on the origin, so the matrix acts about the source rectangle's centre,
    // and (x, y), less half a pixel, is where that centre lands.
    float hw = float(s.width) / 2, hh = float(s.height) / 2;
    const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    // Texture coordinates are fractions of the whole source image, covering only s.
    const float u[2] = {float(s.x) / float(src.width), float(s.x + s.width) / float(src.width)};
    const float v[2] = {float(s.y) / float(src.height), float(s.y + s.height) / float(src.height)};
    for (int i = 0; i < 4; ++i) {
        float px, py;
        matrix.TransformPoint(corners[i][0], corners[i][1], px, py);
        quad[i].x = px + x - 0.5f;
        quad[i].y = py + y - 0.5f;
        // Corner order is top-left, top-right, bottom-right, bottom-left: corners 1 and 2 take the
        // right u, 2 and 3 the bottom v.
        quad[i].u = u[i == 1 || i == 2 ? 1 : 0];
        quad[i].v = v[i >= 2 ? 1 : 0];
    }
    return true;
}

void MemoryImage::BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                            const Color& color, int32_t, const Rect& srcRect, bool blend)
{
    MemoryImage* src = AsMemoryImage(source);
    TriVertex quad[4];
    // The transformed rectangle is drawn as one 4-vertex polygon, without vertex colours.
    if (src != nullptr && MatrixQuad(*src, x, y, matrix, srcRect, quad))
        DrawTriangles(src, quad, 4, 1, clipRect, color, blend, false);
}

void MemoryImage::BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int32_t count,
                                  const Rect& clipRect, const Color& color, int32_t, float tx, float ty, bool blend)
{
    if (triangles == nullptr || count <= 0)
        return;
    MemoryImage* tex = AsMemoryImage(texture);
    // A non-null texture that is not a MemoryImage draws nothing; a null one draws untextured.
    if (texture != nullptr && tex == nullptr)
        return;
    std::vector<TriVertex> moved(size_t(count) * 3);
    bool vertexColors = false;
    for (int32_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) {
            TriVertex v = triangles[i][k];
            // Vertex colours are used only if some vertex has a non-zero colour.
            vertexColors = vertexColors || v.color != 0;
            // The offset applies to copies, so the caller's triangles stay unchanged.
            v.x += tx;
            v.y += ty;
            moved[size_t(i) * 3 + size_t(k)] = v;
        }
    DrawTriangles(tex, moved.data(), 3, count, clipRect, color, blend, vertexColors);
}

} // namespace Kiva
