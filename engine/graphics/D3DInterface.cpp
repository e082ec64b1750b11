#include "engine/graphics/D3DInterface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/graphics/Blend.h"
#include "engine/graphics/CpuFeatures.h"
#include "engine/graphics/D3DFlatSpan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiva {

namespace {

// Attributes carried per vertex; all but Z and InvW are divided by w so that
// they interpolate linearly in screen space.
enum Attr { Z, InvW, U, V, U2, V2, CA, CR, CG, CB, AttrCount };

int32_t Address(int32_t i, int32_t size, bool wrap)
{
    if (wrap) {
        i %= size;
        return i < 0 ? i + size : i;
    }
    return std::clamp(i, 0, size - 1);
}

int32_t FloorToInt(float v) { return int32_t(std::floor(std::clamp(v, -1e9f, 1e9f))); }

uint32_t Sample(const MemoryImage& tex, const uint32_t* px, float u, float v, bool bilinear, bool wrap)
{
    float x = u * float(tex.width), y = v * float(tex.height);
    if (!bilinear) {
        int32_t ix = Address(FloorToInt(x), tex.width, wrap), iy = Address(FloorToInt(y), tex.height, wrap);
        return px[size_t(iy) * size_t(tex.width) + size_t(ix)];
    }
    x -= 0.5f;
    y -= 0.5f;
    int32_t x0 = FloorToInt(x), y0 = FloorToInt(y);
    uint32_t fx = uint32_t((x - float(x0)) * 256.0f) & 0xFF, fy = uint32_t((y - float(y0)) * 256.0f) & 0xFF;
    int32_t xa = Address(x0, tex.width, wrap), xb = Address(x0 + 1, tex.width, wrap);
    const uint32_t* r0 = px + size_t(Address(y0, tex.height, wrap)) * size_t(tex.width);
    const uint32_t* r1 = px + size_t(Address(y0 + 1, tex.height, wrap)) * size_t(tex.width);
    return Blend::Bilerp(r0[xa], r0[xb], r1[xa], r1[xb], fx, fy);
}

} // namespace

struct D3DInterface::ScreenVertex {
    double x, y, w; // before the divide: clip-space x, y, w
    double a[AttrCount];
};

D3DInterface::D3DInterface(MemoryImage* t) : target(t)
{
    projection = DefaultProjection(target->width, target->height);
    transform = world * view * projection;
}

Matrix4 D3DInterface::DefaultProjection(int32_t width, int32_t height)
{
    Matrix4 m;
    m.m[0][0] = width > 0 ? 2.0f / float(width) : 0.0f;
    m.m[1][1] = height > 0 ? 2.0f / float(height) : 0.0f;
    return m;
}

void D3DInterface::Begin3D(const Matrix4& w, const Matrix4& p, const Matrix4& v)
{
    savedWorld = world;
    savedProjection = projection;
    savedView = view;
    world = w;
    projection = p;
    view = v;
    transform = world * view * projection;
    depthTest = true;
    depth.assign(size_t(target->width) * size_t(target->height), std::numeric_limits<float>::infinity());
}

void D3DInterface::End3D()
{
    if (!depthTest)
        return;
    world = savedWorld;
    projection = savedProjection;
    view = savedView;
    transform = world * view * projection;
    depthTest = false;
}

void D3DInterface::FillRect(const Rect& r, const Color& color, int32_t drawMode)
{
    if (r.width <= 0 || r.height <= 0)
        return;
    float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x) + float(r.width), y1 = float(r.y) + float(r.height);
    Vertex3D v[4];
    const float corners[4][2] = {{x0, y1}, {x0, y0}, {x1, y1}, {x1, y0}};
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i][0];
        v[i].y = -corners[i][1];
        v[i].z = 0;
    }
    DrawTriangleStrip(nullptr, nullptr, v, 2, r, color, drawMode, 0, 0, false, false);
}

void D3DInterface::PrefetchSmallStrip(const ScreenVertex* vertices, size_t count, const Rect& clip) const
{
    // Small sprites land anywhere on the screen, so their rows are rarely
    // cached: ask for every line under the strip at once, before the
    // triangle setup, so the misses overlap with it and with each other
    // instead of stalling row after row.
    constexpr double smallBox = 64;
    const double halfW = double(target->width) / 2, halfH = double(target->height) / 2;
    double left = std::numeric_limits<double>::infinity(), right = -left, top = left, bottom = -left;
    for (size_t i = 0; i < count; ++i) {
        const ScreenVertex& v = vertices[i];
        if (!(v.w > 0))
            return;
        const double iw = 1.0 / v.w;
        const double x = (v.x * iw + 1.0) * halfW, y = (1.0 - v.y * iw) * halfH;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (!(right - left <= smallBox && bottom - top <= smallBox))
        return;
    auto pixel = [](double v) { return int32_t(std::clamp(v, -1e9, 1e9)); };
    const int32_t x0 = std::max(pixel(left), clip.x), x1 = std::min(pixel(right) + 1, clip.x + clip.width);
    const int32_t y0 = std::max(pixel(top), clip.y), y1 = std::min(pixel(bottom) + 1, clip.y + clip.height);
    if (x1 <= x0)
        return;
    const uint32_t* bits = target->GetBits();
    for (int32_t y = y0; y < y1; ++y) {
        const uint32_t* line = bits + size_t(y) * size_t(target->width);
        for (int32_t x = x0; x < x1; x += 16)
            __builtin_prefetch(line + x, 1);
        __builtin_prefetch(line + x1 - 1, 1);
    }
}

void D3DInterface::DrawTriangleStrip(MemoryImage* texture, MemoryImage* texture2, const Vertex3D* vertices,
                                     int32_t triangleCount, const Rect& clipRect, const Color& tint,
                                     int32_t drawMode, float tx, float ty, bool bilinear, bool wrap)
{
    if (vertices == nullptr || triangleCount <= 0 || target->GetBits() == nullptr)
        return;
    if ((texture != nullptr && texture->GetBits() == nullptr) ||
        (texture2 != nullptr && texture2->GetBits() == nullptr))
        return;
    Rect clip = clipRect.Intersection({0, 0, target->width, target->height});
    if (clip.width <= 0 || clip.height <= 0)
        return;
    if (texture != nullptr)
        texture->drawn = true;
    if (texture2 != nullptr)
        texture2->drawn = true;
    const Matrix4& m = transform;
    const float halfW = float(target->width) / 2, halfH = float(target->height) / 2;
    const uint32_t tintPacked = tint.ToInt();
    // Short strips (sprites, particles) keep their vertices on the stack.
    const size_t vertexCount = size_t(triangleCount) + 2;
    constexpr size_t stackVertices = 16;
    std::array<ScreenVertex, stackVertices> stackVerts;
    std::vector<ScreenVertex> heapVerts(vertexCount > stackVertices ? vertexCount : 0);
    ScreenVertex* clipVerts = vertexCount > stackVertices ? heapVerts.data() : stackVerts.data();
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vertex3D& v = vertices[i];
        float p[3] = {v.x + tx - halfW, v.y - ty + halfH, v.z};
        double c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = double(p[0]) * m.m[0][k] + double(p[1]) * m.m[1][k] + double(p[2]) * m.m[2][k] + m.m[3][k];
        uint32_t col = v.color != 0 ? v.color : tintPacked;
        ScreenVertex& s = clipVerts[i];
        s.x = c[0];
        s.y = c[1];
        s.w = c[3];
        s.a[Z] = c[2];
        s.a[InvW] = 1;
        s.a[U] = v.tu;
        s.a[V] = v.tv;
        s.a[U2] = v.tu2;
        s.a[V2] = v.tv2;
        s.a[CA] = col >> 24;
        s.a[CR] = (col >> 16) & 0xFF;
        s.a[CG] = (col >> 8) & 0xFF;
        s.a[CB] = col & 0xFF;
    }
    PrefetchSmallStrip(clipVerts, vertexCount, clip);
    for (int32_t t = 0; t < triangleCount; ++t)
        DrawPolygon(clipVerts + t, clip, texture, texture2, drawMode, bilinear, wrap);
    target->BitsChanged();
}

namespace {

constexpr int Stride = 3 + AttrCount; // x, y, w, then the attributes
constexpr int MaxPolygon = 12;        // a triangle gains at most one vertex per clip plane

struct Polygon {
    double v[MaxPolygon][Stride];
    int n = 0;
};

// Keeps the part where f(v) >= 0, f linear along edges.
template <class F>
void ClipPoly(Polygon& poly, F f)
{
    bool allInside = true;
    for (int i = 0; i < poly.n && allInside; ++i)
        allInside = f(poly.v[i]) >= 0;
    if (allInside)
        return;
    Polygon out;
    for (int i = 0; i < poly.n && out.n < MaxPolygon; ++i) {
        const double* a = poly.v[i];
        const double* b = poly.v[(i + 1) % poly.n];
        double fa = f(a), fb = f(b);
        if (fa >= 0)
            std::copy(a, a + Stride, out.v[out.n++]);
        if ((fa >= 0) != (fb >= 0) && out.n < MaxPolygon) {
            const double* p = fa >= 0 ? a : b;
            const double* q = fa >= 0 ? b : a;
            double fp = fa >= 0 ? fa : fb, fq = fa >= 0 ? fb : fa;
            double t = fp / (fp - fq);
            double* r = out.v[out.n++];
            for (int k = 0; k < Stride; ++k)
                r[k] = p[k] + (q[k] - p[k]) * t;
        }
    }
    poly = out;
}

struct Stage {
    const MemoryImage* image;
    const uint32_t* pixels;
    bool opaque; // every texel has alpha 255
};

// Everything a span needs; attributes are at the span's first pixel.
struct SpanInput {
    uint32_t* dst;
    float* depth; // null without the depth test
    int32_t count;
    float at[AttrCount], dx[AttrCount];
};

// Packs interpolated colour channels (already multiplied back by w).
uint32_t PackChannels(float a, float r, float g, float b)
{
    auto ch = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    return (ch(a) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

// Any case: perspective, two stages, bilinear, untextured.
void SpanGeneric(SpanInput& in, const Stage& s1, const Stage& s2, bool bilinear, bool wrap, bool additive)
{
    float* at = in.at;
    for (int32_t i = 0; i < in.count; ++i) {
        float w = 1.0f / at[InvW];
        if (in.depth == nullptr || at[Z] <= in.depth[i]) {
            uint32_t s = PackChannels(at[CA] * w, at[CR] * w, at[CG] * w, at[CB] * w);
            if (s1.pixels != nullptr)
                s = Blend::ModulateAll(Sample(*s1.image, s1.pixels, at[U] * w, at[V] * w, bilinear, wrap), s);
            if (s2.pixels != nullptr)
                s = Blend::ModulateAll(s, Sample(*s2.image, s2.pixels, at[U2] * w, at[V2] * w, bilinear, false));
            uint32_t a = s >> 24;
            if (a != 0) {
                in.dst[i] = Blend::Blend3D(in.dst[i], s, a, additive);
                if (in.depth != nullptr)
                    in.depth[i] = at[Z];
            }
        }
        for (int k = 0; k < AttrCount; ++k)
            at[k] += in.dx[k];
    }
}

// Texture addressing of the nearest-sampling loops: clamp to the edge,
// wrap around, or none needed (the whole span lies inside the texture).
enum Addressing { AddressClamp, AddressWrap, AddressInside };

// Index of the nearest texel at 16.16 texel position (u, v).
template <int Mode>
inline size_t TexelIndex(int32_t u, int32_t v, int32_t tw, int32_t th)
{
    int32_t x = u >> 16, y = v >> 16;
    if (Mode == AddressInside)
        return size_t(y) * size_t(tw) + size_t(x);
    if (Mode == AddressWrap) {
        x %= tw;
        x += x < 0 ? tw : 0;
        y %= th;
        y += y < 0 ? th : 0;
    } else {
        x = std::clamp(x, 0, tw - 1);
        y = std::clamp(y, 0, th - 1);
    }
    return size_t(y) * size_t(tw) + size_t(x);
}

#if defined(__SSE2__)
// Four pixels at a time of a flat-coloured, nearest-sampled span without
// depth test; the arithmetic is that of Blend::ModulateAll and
// Blend::Blend3D lane by lane, so the pixels equal the plain loop's (a
// source alpha of 0 leaves the destination exactly as it was). The last
// one to three pixels go through a padded group of four of which only
// those pixels are stored back. u and v are advanced past the span.
template <int Mode, bool Additive>
void FlatSpanSse2(uint32_t* dst, int32_t count, const Stage& s1, uint32_t flat, bool white, int32_t& u, int32_t& v,
                  int32_t du, int32_t dv)
{
    const int32_t tw = s1.image->width, th = s1.image->height;
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i flat16 = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(flat)), zero);
    const __m128i c257 = _mm_set1_epi16(257);
    // Rounded x / 255 for x <= 255 * 255: with y = x + 128, (y + (y >> 8)) >> 8
    // equals the high half of y * 257.
    auto div255 = [&](__m128i x) { return _mm_mulhi_epu16(_mm_add_epi16(x, c128), c257); };
    auto blend = [&](__m128i s16, __m128i d16) {
        if (!white)
            s16 = div255(_mm_mullo_epi16(s16, flat16));
        __m128i a16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        if (Additive) {
            __m128i sc = _mm_andnot_si128(alphaLanes, div255(_mm_mullo_epi16(s16, a16)));
            return _mm_min_epi16(_mm_add_epi16(d16, sc), c255);
        }
        __m128i sOpaque = _mm_or_si128(_mm_andnot_si128(alphaLanes, s16), _mm_and_si128(alphaLanes, c255));
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(sOpaque, a16), _mm_mullo_epi16(d16, _mm_sub_epi16(c255, a16)));
        return div255(x);
    };
    auto blend4 = [&](__m128i s, __m128i d) {
        __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        return _mm_packus_epi16(lo, hi);
    };
    // The four texels are gathered in registers: storing them to memory and
    // loading them back as one vector would stall on store forwarding.
    auto fetch = [&]() {
        __m128i t = _mm_cvtsi32_si128(int32_t(s1.pixels[TexelIndex<Mode>(u, v, tw, th)]));
        u += du;
        v += dv;
        return t;
    };
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i t0 = fetch(), t1 = fetch(), t2 = fetch(), t3 = fetch();
        __m128i s = _mm_unpacklo_epi64(_mm_unpacklo_epi32(t0, t1), _mm_unpacklo_epi32(t2, t3));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blend4(s, d));
    }
    const int32_t rest = count - i;
    if (rest == 0)
        return;
    uint32_t* tail = dst + i;
    auto pixel = [&](int k) { return k < rest ? _mm_cvtsi32_si128(int32_t(tail[k])) : zero; };
    __m128i t0 = fetch(), t1 = rest > 1 ? fetch() : zero, t2 = rest > 2 ? fetch() : zero;
    __m128i s = _mm_unpacklo_epi64(_mm_unpacklo_epi32(t0, t1), t2);
    __m128i d = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pixel(0), pixel(1)), pixel(2));
    __m128i out = blend4(s, d);
    for (int k = 0; k < rest; ++k, out = _mm_srli_si128(out, 4))
        tail[k] = uint32_t(_mm_cvtsi128_si32(out));
}
#endif

// 16.16 fixed point of v, held to +-2e9; the comparisons are ordered as
// std::clamp's, so a NaN stays NaN, but compile to minsd and maxsd.
int32_t ToFixed(double v)
{
    double f = v * 65536.0;
    f = 2.0e9 < f ? 2.0e9 : f;
    f = f < -2.0e9 ? -2.0e9 : f;
    return int32_t(f);
}

// What stays the same over one triangle of the affine path.
struct AffineTriangle {
    const Stage* s1;
    uint32_t* dst;
    const uint32_t* dstEnd; // past the target's last pixel
    float* depth;           // null without the depth test
    int32_t pitch;
    bool simd; // the SSE2 loops may run
    bool avx2; // the AVX2 loops may run
    bool avx512; // the AVX-512 row loops may run (only with avx2)
    const double* origin; // the vertex the gradients start from
    const double* gx;      // per-pixel gradients in x and y of the attributes
    const double* gy;      // the active stages use; the others are not set
    double w;              // constant 1 / InvW of the triangle
    double uo, ux, uy, vo, vx, vy; // texture position in texels and its gradients
    int32_t du, dv;                // 16.16 texels per pixel step
    int32_t flatColor[4];          // 8.16 per channel (a, r, g, b)
    uint32_t flat;                 // flatColor packed
    bool white;                    // flat colour that leaves texels unchanged

    // 16.16 texel position at pixel (x, y).
    void RowStart(int32_t y, int32_t x, int32_t& u, int32_t& v) const
    {
        const double ox = x - origin[0], oy = y - origin[1];
        u = ToFixed(uo + ux * ox + uy * oy);
        v = ToFixed(vo + vx * ox + vy * oy);
    }
};

// A span of the affine path: texture position in 16.16 texels, colour in
// 8.16 per channel (a, r, g, b), all at the first pixel.
struct AffineSpan {
    uint32_t* dst;
    float* depth;
    int32_t count;
    int32_t u, v;
    int32_t c[4], dc[4];
    float z, dz;
};

// Whether count pixels from 16.16 texel position (u, v) in steps of
// (du, dv) all fall inside a tw x th texture: clamping is only needed when
// a span reaches outside it.
bool SpanInside(int32_t u, int32_t v, int32_t du, int32_t dv, int32_t count, int32_t tw, int32_t th)
{
    auto within = [](int64_t a, int64_t b, int64_t size) {
        return std::min(a, b) >= 0 && std::max(a, b) < (size << 16);
    };
    const int64_t last = count - 1;
    return within(u, u + int64_t(du) * last, tw) && within(v, v + int64_t(dv) * last, th);
}

// One nearest-sampled texture with w constant over the triangle: texture
// coordinates and colours step in fixed point without divisions.
template <bool Wrap, bool Depth, bool Additive, bool Gouraud>
inline void SpanAffine(AffineSpan& in, const AffineTriangle& tri)
{
    const Stage& s1 = *tri.s1;
    const int32_t tw = s1.image->width, th = s1.image->height;
    int32_t u = in.u, v = in.v;
    const int32_t du = tri.du, dv = tri.dv;
    int32_t* c = in.c;
    const uint32_t flat = tri.flat;
    const bool white = !Gouraud && tri.white;
    const bool inside = SpanInside(u, v, du, dv, in.count, tw, th);
    if constexpr (!Depth && !Gouraud && !Additive)
        if (white && s1.opaque && inside && du == 65536 && dv == 0) {
            // An opaque texture drawn 1:1 replaces the pixels: a row copy.
            std::memcpy(in.dst, s1.pixels + TexelIndex<AddressInside>(u, v, tw, th), size_t(in.count) * 4);
            return;
        }
#if defined(__SSE2__)
    if constexpr (!Depth && !Gouraud)
        if (tri.simd) {
            if (Wrap)
                FlatSpanSse2<AddressWrap, Additive>(in.dst, in.count, s1, flat, white, u, v, du, dv);
            else if (inside)
                FlatSpanSse2<AddressInside, Additive>(in.dst, in.count, s1, flat, white, u, v, du, dv);
            else
                FlatSpanSse2<AddressClamp, Additive>(in.dst, in.count, s1, flat, white, u, v, du, dv);
            return;
        }
#else
    (void)inside;
#endif
    float z = in.z;
    for (int32_t i = 0; i < in.count; ++i, u += du, v += dv, z += in.dz) {
        if (Depth && z > in.depth[i])
            continue;
        uint32_t s = s1.pixels[TexelIndex<Wrap ? AddressWrap : AddressClamp>(u, v, tw, th)];
        if (Gouraud) {
            uint32_t col = (uint32_t(c[0] >> 16) << 24) | (uint32_t(c[1] >> 16) << 16) |
                           (uint32_t(c[2] >> 16) << 8) | uint32_t(c[3] >> 16);
            for (int k = 0; k < 4; ++k)
                c[k] += in.dc[k];
            s = Blend::ModulateAll(s, col);
        } else if (!white) {
            s = Blend::ModulateAll(s, flat);
        }
        uint32_t a = s >> 24;
        if (a == 0)
            continue;
        in.dst[i] = Blend::Blend3D(in.dst[i], s, a, Additive);
        if (Depth)
            in.depth[i] = z;
    }
}

// A triangle's vertices sorted top to bottom with the slopes of its edges
// and the rows it may cover inside clip. Edges run from their upper end, so
// two triangles sharing an edge compute the same x on every row.
struct TriangleEdges {
    const double *a, *b, *c; // x and y first
    double slopeAC, slopeAB, slopeBC;
    int32_t yStart, yEnd;

    TriangleEdges(const double* p, const double* q, const double* r, const Rect& clip) : a(p), b(q), c(r)
    {
        if (b[1] < a[1])
            std::swap(a, b);
        if (c[1] < a[1])
            std::swap(a, c);
        if (c[1] < b[1])
            std::swap(b, c);
        slopeAC = (c[0] - a[0]) / (c[1] - a[1]);
        slopeAB = b[1] > a[1] ? (b[0] - a[0]) / (b[1] - a[1]) : 0.0;
        slopeBC = c[1] > b[1] ? (c[0] - b[0]) / (c[1] - b[1]) : 0.0;
        yStart = std::max<int32_t>(int32_t(std::ceil(a[1])), clip.y);
        yEnd = std::min<int32_t>(int32_t(std::ceil(c[1])), clip.y + clip.height);
    }
};

// Calls row(y, x0, x1) for every row of the triangle a, b, c (screen
// space, x and y first) that covers pixel centres x0 .. x1 - 1 inside clip.
template <class Row>
inline void ForEachRow(const double* p, const double* q, const double* r, const Rect& clip, Row row)
{
    const TriangleEdges e(p, q, r, clip);
    const double *a = e.a, *b = e.b;
    for (int32_t y = e.yStart; y < e.yEnd; ++y) {
        double xl = a[0] + (y - a[1]) * e.slopeAC;
        double xs = y < b[1] ? a[0] + (y - a[1]) * e.slopeAB : b[0] + (y - b[1]) * e.slopeBC;
        if (xs < xl)
            std::swap(xs, xl);
        int32_t x0 = std::max<int32_t>(int32_t(std::ceil(xl)), clip.x);
        int32_t x1 = std::min<int32_t>(int32_t(std::ceil(xs)), clip.x + clip.width);
        if (x1 > x0)
            row(y, x0, x1);
    }
}

#if defined(__SSE2__)
// A flat-coloured triangle of the affine path without depth test or
// wrapping, drawn by the AVX2 loops.
void RasterFlatAvx2(const double* a, const double* b, const double* c, const Rect& clip, const AffineTriangle& tri,
                    bool additive)
{
    const MemoryImage& texture = *tri.s1->image;
    const D3DFlatSpan span{tri.dstEnd, tri.s1->pixels, texture.width, texture.height, tri.du, tri.dv, tri.flat,
                           tri.white, additive, tri.avx512};
    const TriangleEdges e(a, b, c, clip);
    D3DFlatSpan::Triangle t;
    t.ax = e.a[0];
    t.ay = e.a[1];
    t.bx = e.b[0];
    t.by = e.b[1];
    t.slopeAC = e.slopeAC;
    t.slopeAB = e.slopeAB;
    t.slopeBC = e.slopeBC;
    t.yStart = e.yStart;
    t.yEnd = e.yEnd;
    t.xMin = clip.x;
    t.xMax = clip.x + clip.width;
    t.originX = tri.origin[0];
    t.originY = tri.origin[1];
    t.uo = tri.uo;
    t.ux = tri.ux;
    t.uy = tri.uy;
    t.vo = tri.vo;
    t.vx = tri.vx;
    t.vy = tri.vy;
    t.dst = tri.dst;
    t.pitch = tri.pitch;
    span.DrawTriangleAvx2(t);
}
#endif

// The rows of one triangle of the affine path.
template <bool Wrap, bool Depth, bool Additive, bool Gouraud>
void RasterAffine(const double* a, const double* b, const double* c, const Rect& clip, const AffineTriangle& tri)
{
#if defined(__SSE2__)
    if constexpr (!Wrap && !Depth && !Gouraud) {
        // An opaque texture drawn 1:1 may become row copies: those rows go
        // through SpanAffine.
        const bool copies = !Additive && tri.white && tri.s1->opaque && tri.du == 65536 && tri.dv == 0;
        if (tri.avx2 && !copies) {
            RasterFlatAvx2(a, b, c, clip, tri, Additive);
            return;
        }
    }
#endif
    const double* origin = tri.origin;
    ForEachRow(a, b, c, clip, [&](int32_t y, int32_t x0, int32_t x1) {
        const double ox = x0 - origin[0], oy = y - origin[1];
        const size_t offset = size_t(y) * size_t(tri.pitch) + size_t(x0);
        AffineSpan in;
        in.dst = tri.dst + offset;
        in.depth = Depth ? tri.depth + offset : nullptr;
        in.count = x1 - x0;
        tri.RowStart(y, x0, in.u, in.v);
        if (Depth) {
            in.z = float(origin[3 + Z] + tri.gx[Z] * ox + tri.gy[Z] * oy);
            in.dz = float(tri.gx[Z]);
        } else {
            in.z = in.dz = 0;
        }
        for (int k = 0; k < 4; ++k) {
            in.c[k] = tri.flatColor[k];
            in.dc[k] = 0;
            if (!Gouraud)
                continue;
            const int attr = CA + k;
            double start = std::clamp((origin[3 + attr] + tri.gx[attr] * ox + tri.gy[attr] * oy) * tri.w, 0.0, 255.0);
            in.c[k] = ToFixed(start + 0.5);
            if (in.count > 1) {
                double end = std::clamp(start + tri.gx[attr] * tri.w * (in.count - 1), 0.0, 255.0);
                in.dc[k] = ToFixed((end - start) / (in.count - 1));
            }
        }
        SpanAffine<Wrap, Depth, Additive, Gouraud>(in, tri);
    });
}

using AffineFn = void (*)(const double*, const double*, const double*, const Rect&, const AffineTriangle&);

template <int... I>
constexpr std::array<AffineFn, sizeof...(I)> AffineTable(std::integer_sequence<int, I...>)
{
    return {&RasterAffine<(I & 1) != 0, (I & 2) != 0, (I & 4) != 0, (I & 8) != 0>...};
}

constexpr std::array<AffineFn, 16> affineTriangles = AffineTable(std::make_integer_sequence<int, 16>{});

// std::round (halves away from zero) without the library call or a
// data-dependent branch: exact for every double, including the sign of
// zero, infinities and NaN.
double RoundHalfAway(double x)
{
    constexpr double integral = 4503599627370496.0; // 2^52: every double this large is whole
    const double magnitude = std::fabs(x);
    if (!(magnitude < integral))
        return x;
    double t = double(int64_t(magnitude));
    t += double(magnitude - t >= 0.5); // the difference is exact
    return std::copysign(t, x);
}

} // namespace

void D3DInterface::DrawPolygon(const ScreenVertex* triangle, const Rect& clip, MemoryImage* texture,
                               MemoryImage* texture2, int32_t drawMode, bool bilinear, bool wrap)
{
    // Clip space: x, y, w, attributes. Near clip at w = epsilon.
    Polygon poly;
    for (int i = 0; i < 3; ++i) {
        const ScreenVertex& s = triangle[i];
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.w))
            return;
        double* v = poly.v[poly.n++];
        v[0] = s.x;
        v[1] = s.y;
        v[2] = s.w;
        std::copy(s.a, s.a + AttrCount, v + 3);
    }
    constexpr double nearW = 1e-6;
    ClipPoly(poly, [](const double* v) { return v[2] - nearW; });
    if (poly.n < 3)
        return;
    // Perspective divide and viewport; attributes divided by w. Positions are
    // snapped to 1/256 pixel so that float noise in the transforms never
    // moves an edge across a pixel centre.
    const double halfW = double(target->width) / 2, halfH = double(target->height) / 2;
    for (int i = 0; i < poly.n; ++i) {
        double* v = poly.v[i];
        if (v[2] == 1.0) {
            // The common w = 1 of 2D drawing: dividing changes nothing.
            v[0] = RoundHalfAway((v[0] + 1.0) * halfW * 256.0) / 256.0;
            v[1] = RoundHalfAway((1.0 - v[1]) * halfH * 256.0) / 256.0;
            v[3 + InvW] = 1.0;
            continue;
        }
        double iw = 1.0 / v[2];
        v[0] = RoundHalfAway((v[0] * iw + 1.0) * halfW * 256.0) / 256.0;
        v[1] = RoundHalfAway((1.0 - v[1] * iw) * halfH * 256.0) / 256.0;
        v[3 + Z] *= iw;
        v[3 + InvW] = iw;
        for (int k = U; k < AttrCount; ++k)
            v[3 + k] *= iw;
    }
    ClipPoly(poly, [&](const double* v) { return v[0] - clip.x; });
    ClipPoly(poly, [&](const double* v) { return double(clip.x) + clip.width - v[0]; });
    ClipPoly(poly, [&](const double* v) { return v[1] - clip.y; });
    ClipPoly(poly, [&](const double* v) { return double(clip.y) + clip.height - v[1]; });
    if (poly.n < 3)
        return;
    uint32_t* dst = target->GetBits();
    if (texture != nullptr)
        texture->CommitBits();
    const Stage s1{texture, texture != nullptr ? texture->GetBits() : nullptr,
                   texture != nullptr && !texture->hasAlpha && !texture->hasTrans};
    const Stage s2{texture2, texture2 != nullptr ? texture2->GetBits() : nullptr, false};
    const bool additive = drawMode == 1;
    const int32_t pitch = target->width;
    float* depthRows = depthTest ? depth.data() : nullptr;
    for (int t = 1; t + 1 < poly.n; ++t) {
        const double* a = poly.v[0];
        const double* b = poly.v[t];
        const double* c = poly.v[t + 1];
        double det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
        if (std::fabs(det) < 1e-9)
            continue;
        double gx[AttrCount], gy[AttrCount];
        auto gradient = [&](int k) {
            double fa = a[3 + k], fb = b[3 + k], fc = c[3 + k];
            gx[k] = ((fb - fa) * (c[1] - a[1]) - (fc - fa) * (b[1] - a[1])) / det;
            gy[k] = ((fc - fa) * (b[0] - a[0]) - (fb - fa) * (c[0] - a[0])) / det;
        };
        auto flatIn = [&](int k) { return a[3 + k] == b[3 + k] && a[3 + k] == c[3 + k]; };
        const bool affine = flatIn(InvW);
        const bool gouraud = !(flatIn(CA) && flatIn(CR) && flatIn(CG) && flatIn(CB));
        if (!affine || s1.pixels == nullptr || s2.pixels != nullptr || bilinear) {
            for (int k = 0; k < AttrCount; ++k)
                gradient(k);
            ForEachRow(a, b, c, clip, [&](int32_t y, int32_t x0, int32_t x1) {
                const double ox = x0 - a[0], oy = y - a[1];
                const size_t offset = size_t(y) * size_t(pitch) + size_t(x0);
                SpanInput in;
                in.dst = dst + offset;
                in.depth = depthTest ? depthRows + offset : nullptr;
                in.count = x1 - x0;
                for (int k = 0; k < AttrCount; ++k) {
                    in.at[k] = float(a[3 + k] + gx[k] * ox + gy[k] * oy);
                    in.dx[k] = float(gx[k]);
                }
                SpanGeneric(in, s1, s2, bilinear, wrap, additive);
            });
            continue;
        }
        // Affine path: only the gradients its spans read, in texels and
        // colour units.
        gradient(U);
        gradient(V);
        if (depthTest)
            gradient(Z);
        if (gouraud)
            for (int k = CA; k <= CB; ++k)
                gradient(k);
        AffineTriangle tri;
        tri.s1 = &s1;
        tri.dst = dst;
        tri.dstEnd = dst + size_t(pitch) * size_t(target->height);
        tri.depth = depthRows;
        tri.pitch = pitch;
        tri.simd = simd;
        tri.avx2 = simd && avx2 && CpuFeatures::HasAvx2();
        tri.avx512 = tri.avx2 && avx512 && CpuFeatures::HasAvx512();
        tri.origin = a;
        tri.gx = gx;
        tri.gy = gy;
        tri.w = 1.0 / a[3 + InvW];
        const double tw = texture->width, th = texture->height;
        tri.uo = a[3 + U] * tri.w * tw;
        tri.ux = gx[U] * tri.w * tw;
        tri.uy = gy[U] * tri.w * tw;
        tri.vo = a[3 + V] * tri.w * th;
        tri.vx = gx[V] * tri.w * th;
        tri.vy = gy[V] * tri.w * th;
        tri.du = ToFixed(tri.ux);
        tri.dv = ToFixed(tri.vx);
        for (int k = 0; k < 4; ++k)
            tri.flatColor[k] = ToFixed(std::clamp(a[3 + CA + k] * tri.w, 0.0, 255.0) + 0.5);
        tri.flat = (uint32_t(tri.flatColor[0] >> 16) << 24) | (uint32_t(tri.flatColor[1] >> 16) << 16) |
                   (uint32_t(tri.flatColor[2] >> 16) << 8) | uint32_t(tri.flatColor[3] >> 16);
        tri.white = tri.flat == 0xFFFFFFFFu;
        affineTriangles[size_t((wrap ? 1 : 0) | (depthTest ? 2 : 0) | (additive ? 4 : 0) | (gouraud ? 8 : 0))](
            a, b, c, clip, tri);
    }
}

} // namespace Kiva
