#include "engine/graphics/TriangleRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/graphics/Blend.h"
#include "engine/graphics/BlendRows.h"

namespace Kiva {

namespace {

// Flags of the span-loop table.
constexpr int FlagBilinear = 1;
constexpr int FlagTint = 2;
constexpr int FlagVertexColor = 4;
constexpr int FlagBlend = 8;
constexpr int FlagTextured = 16;
constexpr int FlagOpaqueDest = 32;

struct SpanState {
    int32_t u, v, du, dv;         // 16.16 texel coordinates
    int32_t c[4], dc[4];          // 8.16 colour channels a, r, g, b
};

struct SpanContext {
    const TriangleRasterizer::Texture* texture;
    uint32_t tint;
    // Set for textured, nearest, blended spans onto an opaque destination:
    // sampled and blended in one pass by a loop with vector forms, called
    // in place of the span loop with the spans of a triangle in batches.
    BlendRows::NearestSpans nearest;
};

uint32_t SampleNearest(const TriangleRasterizer::Texture& t, int32_t u, int32_t v)
{
    int32_t x = u >> 16;
    int32_t y = v >> 16;
    if (x < 0 || y < 0 || x >= t.width || y >= t.height)
        return 0xFF000000u;
    return t.pixels[size_t(y) * size_t(t.width) + size_t(x)];
}

uint32_t SampleBilinear(const TriangleRasterizer::Texture& t, int32_t u, int32_t v)
{
    int32_t su = u - 0x8000;
    int32_t sv = v - 0x8000;
    int32_t x0 = su >> 16, y0 = sv >> 16;
    uint32_t fx = uint32_t(su >> 8) & 0xFF, fy = uint32_t(sv >> 8) & 0xFF;
    auto clampX = [&](int32_t x) { return std::clamp(x, 0, t.width - 1); };
    auto clampY = [&](int32_t y) { return std::clamp(y, 0, t.height - 1); };
    const uint32_t* row0 = t.pixels + size_t(clampY(y0)) * size_t(t.width);
    const uint32_t* row1 = t.pixels + size_t(clampY(y0 + 1)) * size_t(t.width);
    int32_t xa = clampX(x0), xb = clampX(x0 + 1);
    return Blend::Bilerp(row0[xa], row0[xb], row1[xa], row1[xb], fx, fy);
}

// Multiplies colour channels (c * m) >> 8 and alpha (a * mA) / 255.
uint32_t Modulate(uint32_t s, uint32_t m)
{
    return (Blend::TintColor(s, m) & 0x00FFFFFFu) | (Blend::TintAlpha(s, m) << 24);
}

template <int Flags>
void SpanLoop(uint32_t* dst, int32_t n, SpanState& st, const SpanContext& ctx)
{
    constexpr bool textured = (Flags & FlagTextured) != 0;
    constexpr bool blend = (Flags & FlagBlend) != 0;
    constexpr bool vertexColor = (Flags & FlagVertexColor) != 0;
    constexpr bool tinted = (Flags & FlagTint) != 0;
    constexpr bool bilinear = (Flags & FlagBilinear) != 0;
    constexpr bool opaqueDest = (Flags & FlagOpaqueDest) != 0;
    for (int32_t i = 0; i < n; ++i) {
        uint32_t s;
        if constexpr (textured) {
            s = bilinear ? SampleBilinear(*ctx.texture, st.u, st.v) : SampleNearest(*ctx.texture, st.u, st.v);
            st.u += st.du;
            st.v += st.dv;
        } else {
            s = 0xFFFFFFFFu;
        }
        if constexpr (vertexColor) {
            uint32_t vc = (uint32_t(st.c[0] >> 16) << 24) | (uint32_t(st.c[1] >> 16) << 16) |
                          (uint32_t(st.c[2] >> 16) << 8) | uint32_t(st.c[3] >> 16);
            s = textured ? Modulate(s, vc) : vc;
            for (int k = 0; k < 4; ++k)
                st.c[k] += st.dc[k];
        }
        if constexpr (tinted)
            s = Modulate(s, ctx.tint);
        if constexpr (blend) {
            uint32_t a = s >> 24;
            if (a != 0)
                dst[i] = opaqueDest ? Blend::OverOpaque(dst[i], s, a) : Blend::Over(dst[i], s, a);
        } else {
            dst[i] = opaqueDest ? (s | 0xFF000000u) : s;
        }
    }
}

using SpanFn = void (*)(uint32_t*, int32_t, SpanState&, const SpanContext&);

template <int... I>
constexpr std::array<SpanFn, sizeof...(I)> MakeTable(std::integer_sequence<int, I...>)
{
    return {&SpanLoop<I>...};
}

constexpr std::array<SpanFn, 64> spanTable = MakeTable(std::make_integer_sequence<int, 64>{});

struct ClipVertex {
    double x, y, u, v;
    double c[4];
};

ClipVertex LerpVertex(const ClipVertex& a, const ClipVertex& b, double t)
{
    ClipVertex r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    for (int k = 0; k < 4; ++k)
        r.c[k] = a.c[k] + (b.c[k] - a.c[k]) * t;
    return r;
}

// Writes to out the part of poly where sign * (coord - limit) >= 0. The cut
// point is computed from the edge in a fixed order so that neighbouring
// polygons sharing the edge get the same point.
void ClipAgainst(std::vector<ClipVertex>& poly, std::vector<ClipVertex>& out, bool useX, double limit, double sign)
{
    out.clear();
    if (poly.empty())
        return;
    auto inside = [&](const ClipVertex& p) { return sign * ((useX ? p.x : p.y) - limit) >= 0; };
    for (size_t i = 0; i < poly.size(); ++i) {
        const ClipVertex& a = poly[i];
        const ClipVertex& b = poly[(i + 1) % poly.size()];
        bool inA = inside(a), inB = inside(b);
        if (inA)
            out.push_back(a);
        if (inA != inB) {
            const ClipVertex& p = inA ? a : b;
            const ClipVertex& q = inA ? b : a;
            double pc = useX ? p.x : p.y, qc = useX ? q.x : q.y;
            out.push_back(LerpVertex(p, q, (limit - pc) / (qc - pc)));
        }
    }
}

constexpr double fixedLimit = 1073741824.0; // keeps 16.16 values inside int32

int32_t ToFixed(double v) { return int32_t(std::clamp(v * 65536.0, -fixedLimit, fixedLimit)); }

// ceil(v) as an integer for v within the int32 range (coordinates here are
// clipped to the target), without the library's rounding-mode dance.
int32_t CeilToInt(double v)
{
    const int32_t t = int32_t(v);
    return t + (double(t) < v ? 1 : 0);
}

void DrawTriangle(const TriangleRasterizer::Target& target, const Rect& clip, ClipVertex a, ClipVertex b,
                  ClipVertex c, SpanFn fn, const SpanContext& ctx, bool vertexColors)
{
    double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::fabs(det) < 1e-9)
        return;
    // Plane gradients of every attribute.
    auto gradX = [&](double fa, double fb, double fc) {
        return ((fb - fa) * (c.y - a.y) - (fc - fa) * (b.y - a.y)) / det;
    };
    auto gradY = [&](double fa, double fb, double fc) {
        return ((fc - fa) * (b.x - a.x) - (fb - fa) * (c.x - a.x)) / det;
    };
    double dudx = gradX(a.u, b.u, c.u), dudy = gradY(a.u, b.u, c.u);
    double dvdx = gradX(a.v, b.v, c.v), dvdy = gradY(a.v, b.v, c.v);
    double dcdx[4], dcdy[4];
    for (int k = 0; k < (vertexColors ? 4 : 0); ++k) {
        dcdx[k] = gradX(a.c[k], b.c[k], c.c[k]);
        dcdy[k] = gradY(a.c[k], b.c[k], c.c[k]);
    }
    const ClipVertex origin = a;
    if (b.y < a.y)
        std::swap(a, b);
    if (c.y < a.y)
        std::swap(a, c);
    if (c.y < b.y)
        std::swap(b, c);
    // Edge x at row y, always evaluated from the upper endpoint.
    auto edgeX = [](const ClipVertex& p, const ClipVertex& q, double y) {
        return p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
    };
    // Spans of the one-pass loop wait here; the rows of a triangle never
    // overlap, so drawing them in batches changes no pixel.
    constexpr int32_t batch = 64;
    BlendRows::SpanStart spans[batch];
    int32_t pending = 0;
    const BlendRows::TexelWalk walk{ctx.texture->pixels, ctx.texture->width, ctx.texture->height, 0, 0,
                                    ToFixed(dudx), ToFixed(dvdx)};
    auto flush = [&] {
        if (pending > 0)
            ctx.nearest(spans, pending, walk, ctx.tint);
        pending = 0;
    };
    int32_t yStart = std::max<int32_t>(int32_t(std::ceil(a.y)), clip.y);
    int32_t yEnd = std::min<int32_t>(int32_t(std::ceil(c.y)), clip.y + clip.height);
    for (int32_t y = yStart; y < yEnd; ++y) {
        double fy = y;
        double xLong = edgeX(a, c, fy);
        double xShort = fy < b.y ? edgeX(a, b, fy) : edgeX(b, c, fy);
        double xl = std::min(xLong, xShort), xr = std::max(xLong, xShort);
        int32_t x0 = std::max<int32_t>(CeilToInt(xl), clip.x);
        int32_t x1 = std::min<int32_t>(CeilToInt(xr), clip.x + clip.width);
        if (x1 <= x0)
            continue;
        double ox = x0 - origin.x, oy = fy - origin.y;
        uint32_t* row = target.pixels + size_t(y) * size_t(target.pitch) + size_t(x0);
        SpanState st{};
        st.u = ToFixed(origin.u + dudx * ox + dudy * oy);
        st.v = ToFixed(origin.v + dvdx * ox + dvdy * oy);
        st.du = ToFixed(dudx);
        st.dv = ToFixed(dvdx);
        if (ctx.nearest != nullptr) {
            spans[pending++] = {row, x1 - x0, st.u, st.v};
            if (pending == batch)
                flush();
            continue;
        }
        for (int k = 0; k < (vertexColors ? 4 : 0); ++k) {
            double start = std::clamp(origin.c[k] + dcdx[k] * ox + dcdy[k] * oy, 0.0, 255.0);
            st.c[k] = ToFixed(start);
            st.dc[k] = ToFixed(dcdx[k]);
            // Keep the last pixel of the span inside 0..255.
            double end = start + dcdx[k] * (x1 - x0 - 1);
            if (end < 0 || end > 255)
                st.dc[k] = x1 - x0 > 1 ? ToFixed((std::clamp(end, 0.0, 255.0) - start) / (x1 - x0 - 1)) : 0;
        }
        fn(row, x1 - x0, st, ctx);
    }
    flush();
}

} // namespace

void TriangleRasterizer::DrawPolygon(const Target& target, const Rect& clipRect, const TriVertex* vertices,
                                     int32_t count, const Texture& texture, uint32_t tint, bool bilinear,
                                     bool vertexColors)
{
    bool textured = texture.pixels != nullptr && texture.width > 0 && texture.height > 0;
    if (vertices == nullptr || count < 3 || target.pixels == nullptr || (!textured && !vertexColors))
        return;
    Rect clip = clipRect.Intersection({0, 0, target.width, target.height});
    if (clip.width <= 0 || clip.height <= 0)
        return;
    bool tinted = tint != 0xFFFFFFFFu;
    bool blend = !textured || texture.hasAlpha || bilinear || (tinted && (tint >> 24) != 255);
    // Reused between calls: drawing many small polygons must not allocate.
    thread_local std::vector<ClipVertex> poly, spare;
    poly.clear();
    double left = clip.x + clip.width, right = clip.x, top = clip.y + clip.height, bottom = clip.y;
    for (int32_t i = 0; i < count; ++i) {
        const TriVertex& tv = vertices[i];
        if (!std::isfinite(tv.x) || !std::isfinite(tv.y) || !std::isfinite(tv.u) || !std::isfinite(tv.v))
            return;
        ClipVertex cv{tv.x, tv.y, double(tv.u) * texture.width, double(tv.v) * texture.height,
                      {double(tv.color >> 24), double((tv.color >> 16) & 0xFF), double((tv.color >> 8) & 0xFF),
                       double(tv.color & 0xFF)}};
        if (vertexColors && (tv.color >> 24) != 255)
            blend = true;
        poly.push_back(cv);
        left = std::min(left, cv.x);
        right = std::max(right, cv.x);
        top = std::min(top, cv.y);
        bottom = std::max(bottom, cv.y);
    }
    // A polygon inside the clip rectangle comes through clipping unchanged.
    if (left < clip.x || right > clip.x + clip.width || top < clip.y || bottom > clip.y + clip.height) {
        ClipAgainst(poly, spare, true, clip.x, 1);
        ClipAgainst(spare, poly, true, clip.x + clip.width, -1);
        ClipAgainst(poly, spare, false, clip.y, 1);
        ClipAgainst(spare, poly, false, clip.y + clip.height, -1);
    }
    if (poly.size() < 3)
        return;
    // Small polygons land anywhere on the target, so their rows are rarely
    // cached: ask for every line of the bounding box at once so the misses
    // overlap instead of stalling row after row.
    // The bounds come from the unclipped vertices: limit them to the clip
    // rectangle before converting (clip first, so NaN gives the clip edge).
    const int32_t boxLeft = int32_t(std::floor(std::max(double(clip.x), left)));
    const int32_t boxRight = int32_t(std::ceil(std::min(double(clip.x + clip.width), right)));
    const int32_t boxTop = int32_t(std::floor(std::max(double(clip.y), top)));
    const int32_t boxBottom = int32_t(std::ceil(std::min(double(clip.y + clip.height), bottom)));
    constexpr int32_t smallBox = 64;
    if (boxBottom - boxTop <= smallBox && boxRight - boxLeft <= smallBox && boxRight > boxLeft)
        for (int32_t y = boxTop; y < boxBottom; ++y) {
            const uint32_t* row = target.pixels + size_t(y) * size_t(target.pitch);
            for (int32_t x = boxLeft; x < boxRight; x += 16)
                __builtin_prefetch(row + x);
            __builtin_prefetch(row + boxRight - 1);
        }
    int flags = (textured ? FlagTextured : 0) | (blend ? FlagBlend : 0) | (vertexColors ? FlagVertexColor : 0) |
                (tinted ? FlagTint : 0) | (bilinear && textured ? FlagBilinear : 0) |
                (target.format == Format_X8R8G8B8 ? FlagOpaqueDest : 0);
    const bool nearestOverOpaque = textured && blend && !vertexColors && !bilinear && target.format == Format_X8R8G8B8;
    SpanContext ctx{&texture, tint,
                    nearestOverOpaque ? BlendRows::OverOpaqueNearestLoop(tinted, BlendRows::BestLoop()) : nullptr};
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        DrawTriangle(target, clip, poly[0], poly[i], poly[i + 1], spanTable[size_t(flags)], ctx, vertexColors);
}

} // namespace Kiva
