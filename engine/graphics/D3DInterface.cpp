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

// A strip vertex's attributes before the divide by w: its depth z, 1 / w
// as 1, its texture positions and its colour col (ARGB) as channels.
void SetAttributes(double* a, const Vertex3D& v, double z, uint32_t col)
{
    a[Z] = z;
    a[InvW] = 1;
    a[U] = v.tu;
    a[V] = v.tv;
    a[U2] = v.tu2;
    a[V2] = v.tv2;
    a[CA] = col >> 24;
    a[CR] = (col >> 16) & 0xFF;
    a[CG] = (col >> 8) & 0xFF;
    a[CB] = col & 0xFF;
}

// Vertices 0 .. 3 of a strip's two triangles in order around the quad they make.
constexpr int quadRing[4] = {0, 1, 3, 2};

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

// For the quad of a strip's four corners (x[i], y[i]), in strip order:
// false unless it is convex, every corner turning the same way. Else b and
// c with corner 3 - corner 0 = b (corner 1 - corner 0) + c (corner 2 -
// corner 0): on the plane through corners 0, 1 and 2, an attribute is
// a0 + b (a1 - a0) + c (a2 - a0) at corner 3.
bool QuadWeights(const double (&x)[4], const double (&y)[4], double& b, double& c)
{
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const int p = quadRing[i], q = quadRing[(i + 1) % 4], r = quadRing[(i + 2) % 4];
        const double cross = (x[q] - x[p]) * (y[r] - y[q]) - (y[q] - y[p]) * (x[r] - x[q]);
        positive += cross > 0 ? 1 : 0;
        negative += cross < 0 ? 1 : 0;
    }
    if (positive != 4 && negative != 4)
        return false;
    const double x1 = x[1] - x[0], y1 = y[1] - y[0], x2 = x[2] - x[0], y2 = y[2] - y[0];
    const double x3 = x[3] - x[0], y3 = y[3] - y[0];
    const double inverse = 1.0 / (x1 * y2 - x2 * y1);
    b = (x3 * y2 - x2 * y3) * inverse;
    c = (x1 * y3 - x3 * y1) * inverse;
    return true;
}

// Whether corner 3's attribute a3 lies within tolerance of the plane that
// QuadWeights' b and c give (false for a NaN).
bool OnPlane(double a0, double a1, double a2, double a3, double b, double c, double tolerance)
{
    return std::fabs(a0 + b * (a1 - a0) + c * (a2 - a0) - a3) <= tolerance;
}

// How far a texture coordinate may be off the plane: a thousandth of a
// texel across (or down) the image; without an image, of the whole.
double TexelTolerance(const MemoryImage* image, bool across)
{
    return 1e-3 * (image == nullptr ? 1.0 : 1.0 / double(std::max<int32_t>(1, across ? image->width : image->height)));
}

} // namespace

struct D3DInterface::ScreenVertex {
    double x, y, w; // before the divide: clip-space x, y, w
    double a[AttrCount];
};

D3DInterface::D3DInterface(MemoryImage* t) : target(t)
{
    projection = DefaultProjection(target->width, target->height);
    UpdateTransform();
}

void D3DInterface::UpdateTransform()
{
    const Matrix4 product = world * view * projection;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            transform[i][k] = product.m[i][k];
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
    UpdateTransform();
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
    UpdateTransform();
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

void D3DInterface::DrawTriangleStrip(MemoryImage* texture, MemoryImage* texture2, const Vertex3D* vertices,
                                     int32_t triangleCount, const Rect& clipRect, const Color& tint,
                                     int32_t drawMode, float tx, float ty, bool bilinear, bool wrap)
{
    uint32_t* const dst = target->GetBits();
    if (vertices == nullptr || triangleCount <= 0 || dst == nullptr)
        return;
    const uint32_t* const texels = texture != nullptr ? texture->GetBits() : nullptr;
    const uint32_t* const texels2 = texture2 != nullptr ? texture2->GetBits() : nullptr;
    if ((texture != nullptr && texels == nullptr) || (texture2 != nullptr && texels2 == nullptr))
        return;
    if (texture != nullptr)
        texture->CommitBits();
    Rect clip = clipRect.Intersection({0, 0, target->width, target->height});
    if (clip.width <= 0 || clip.height <= 0)
        return;
    if (texture != nullptr)
        texture->drawn = true;
    if (texture2 != nullptr)
        texture2->drawn = true;
    const float halfW = float(target->width) / 2, halfH = float(target->height) / 2;
    const uint32_t tintPacked = tint.ToInt();
    if (flatQuads && triangleCount == 2 && texture != nullptr && texture2 == nullptr && !bilinear && !wrap &&
        !depthTest && DrawFlatQuad(texture, texels, vertices, clip, tintPacked, drawMode, tx, ty, dst)) {
        target->BitsChanged();
        return;
    }
    // Short strips (sprites, particles) keep their vertices on the stack.
    const size_t vertexCount = size_t(triangleCount) + 2;
    constexpr size_t stackVertices = 16;
    std::array<ScreenVertex, stackVertices> stackVerts;
    std::vector<ScreenVertex> heapVerts(vertexCount > stackVertices ? vertexCount : 0);
    ScreenVertex* clipVerts = vertexCount > stackVertices ? heapVerts.data() : stackVerts.data();
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vertex3D& v = vertices[i];
        double c[4];
        ToClipSpace(v, tx, ty, halfW, halfH, c);
        uint32_t col = v.color != 0 ? v.color : tintPacked;
        ScreenVertex& s = clipVerts[i];
        s.x = c[0];
        s.y = c[1];
        s.w = c[3];
        SetAttributes(s.a, v, c[2], col);
    }
    for (int32_t t = 0; t < triangleCount;) {
        const ScreenVertex* v = clipVerts + t;
        if (t + 1 < triangleCount && FormsFlatQuad(v, texture, texture2)) {
            // Two triangles that make one planar quad are drawn as that quad:
            // half the rows, each twice as long.
            const ScreenVertex* quad[4] = {v + quadRing[0], v + quadRing[1], v + quadRing[2], v + quadRing[3]};
            DrawPolygon(quad, 4, clip, dst, texture, texels, texture2, texels2, drawMode, bilinear, wrap);
            t += 2;
        } else {
            const ScreenVertex* triangle[3] = {v, v + 1, v + 2};
            DrawPolygon(triangle, 3, clip, dst, texture, texels, texture2, texels2, drawMode, bilinear, wrap);
            ++t;
        }
    }
    target->BitsChanged();
}

uint32_t D3DInterface::VaryingAttributes(const ScreenVertex* v)
{
    uint32_t varying = 0;
#if defined(__SSE2__)
    static_assert(AttrCount % 2 == 0);
    for (int k = 0; k < AttrCount; k += 2) {
        const __m128d a0 = _mm_loadu_pd(v[0].a + k);
        const __m128d same = _mm_and_pd(_mm_and_pd(_mm_cmpeq_pd(a0, _mm_loadu_pd(v[1].a + k)),
                                                   _mm_cmpeq_pd(a0, _mm_loadu_pd(v[2].a + k))),
                                        _mm_cmpeq_pd(a0, _mm_loadu_pd(v[3].a + k)));
        varying |= uint32_t(~_mm_movemask_pd(same) & 3) << k;
    }
#else
    for (int k = 0; k < AttrCount; ++k)
        if (!(v[0].a[k] == v[1].a[k] && v[0].a[k] == v[2].a[k] && v[0].a[k] == v[3].a[k]))
            varying |= 1u << k;
#endif
    return varying;
}

bool D3DInterface::FormsFlatQuad(const ScreenVertex* v, const MemoryImage* texture, const MemoryImage* texture2)
{
    // Only without perspective (w = 1, as all 2D drawing): then screen space is
    // an affine image of clip space, and a plane there is a plane here.
    for (int i = 0; i < 4; ++i)
        if (v[i].w != 1.0)
            return false;
    const double x[4] = {v[0].x, v[1].x, v[2].x, v[3].x}, y[4] = {v[0].y, v[1].y, v[2].y, v[3].y};
    double b, c;
    if (!QuadWeights(x, y, b, c))
        return false;
    // Every attribute of vertex 3 on the plane through vertices 0, 1, 2, to
    // well under a texel or a colour step, so one set of gradients serves both.
    const uint32_t varying = VaryingAttributes(v);
    for (int k = 0; k < AttrCount; ++k) {
        if (((varying >> k) & 1) == 0)
            continue;
        double tolerance = 1e-3; // colour units
        if (k == Z)
            tolerance = 1e-7;
        else if (k == U || k == V)
            tolerance = TexelTolerance(texture, k == U);
        else if (k == U2 || k == V2)
            tolerance = TexelTolerance(texture2, k == U2);
        if (!OnPlane(v[0].a[k], v[1].a[k], v[2].a[k], v[3].a[k], b, c, tolerance))
            return false;
    }
    return true;
}

namespace {

constexpr int Stride = 3 + AttrCount; // x, y, w, then the attributes
constexpr int MaxPolygon = 12;        // a quad gains at most one vertex per clip plane

struct Polygon {
    double v[MaxPolygon][Stride];
    int n = 0;
    int kept = Stride; // leading values of each vertex that clipping carries
};

// Keeps the part where v[axis] >= value (side +1) or <= value (side -1).
// Corners made on the line lie exactly on it, so that a row or column of
// pixel centres on a clip edge is not lost to rounding.
void ClipPoly(Polygon& poly, int axis, double value, double side)
{
    auto f = [&](const double* v) { return side * (v[axis] - value); };
    bool allInside = true;
    for (int i = 0; i < poly.n && allInside; ++i)
        allInside = f(poly.v[i]) >= 0;
    if (allInside)
        return;
    Polygon out;
    out.kept = poly.kept;
    for (int i = 0; i < poly.n && out.n < MaxPolygon; ++i) {
        const double* a = poly.v[i];
        const double* b = poly.v[i + 1 < poly.n ? i + 1 : 0];
        double fa = f(a), fb = f(b);
        if (fa >= 0)
            std::copy(a, a + poly.kept, out.v[out.n++]);
        if ((fa >= 0) != (fb >= 0) && out.n < MaxPolygon) {
            const double* p = fa >= 0 ? a : b;
            const double* q = fa >= 0 ? b : a;
            double fp = fa >= 0 ? fa : fb, fq = fa >= 0 ? fb : fa;
            double t = fp / (fp - fq);
            double* r = out.v[out.n++];
            for (int k = 0; k < poly.kept; ++k)
                r[k] = p[k] + (q[k] - p[k]) * t;
            r[axis] = value;
        }
    }
    poly = out;
}

// Rows at most this long step their texel position with an error well
// inside MemoryImage::AlphaHullMargin (under 2^-16 texels a pixel).
constexpr int32_t MaxTrimmedRow = 8192;

// Whether the n corners (x[i * stride], y[i * stride]) all lie inside clip
// (its edges included).
bool CornersWithin(const double* x, const double* y, int32_t stride, int32_t n, const Rect& clip)
{
    double left = x[0], right = left, top = y[0], bottom = top;
    for (int32_t i = 1; i < n; ++i) {
        left = std::min(left, x[i * stride]);
        right = std::max(right, x[i * stride]);
        top = std::min(top, y[i * stride]);
        bottom = std::max(bottom, y[i * stride]);
    }
    return left >= clip.x && right <= double(clip.x) + clip.width && top >= clip.y &&
           bottom <= double(clip.y) + clip.height;
}

// Cuts the polygon (corners in pixels) to clip where a corner lies outside it.
void ClipToRect(Polygon& poly, const Rect& clip)
{
    if (CornersWithin(&poly.v[0][0], &poly.v[0][1], Stride, poly.n, clip))
        return;
    ClipPoly(poly, 0, clip.x, 1);
    ClipPoly(poly, 0, double(clip.x) + clip.width, -1);
    ClipPoly(poly, 1, clip.y, 1);
    ClipPoly(poly, 1, double(clip.y) + clip.height, -1);
}

// Twice the signed area of the triangle a, b, c (x and y first, in pixels):
// positive when it turns clockwise on the screen.
double Determinant(const double* a, const double* b, const double* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
}

// Triangles flatter than this draw nothing.
constexpr double MinDeterminant = 1e-9;

// The gradients in x and y of the value fa, fb, fc at the corners a, b, c
// of a triangle with that determinant.
void Gradient(const double* a, const double* b, const double* c, double det, double fa, double fb, double fc,
              double& gx, double& gy)
{
    gx = ((fb - fa) * (c[1] - a[1]) - (fc - fa) * (b[1] - a[1])) / det;
    gy = ((fc - fa) * (b[0] - a[0]) - (fb - fa) * (c[0] - a[0])) / det;
}

// Whether a corner's texture position (u, v), divided by w, lies in
// 0 .. 1 / w.
bool InsideTexture(double u, double v, double iw)
{
    return u >= 0 && u <= iw && v >= 0 && v <= iw;
}

// Whether every corner's texture position lies in 0 .. 1 (w > 0 after the
// near clip): every pixel then samples inside the texture, up to rounding.
bool InsideTexture(const Polygon& poly)
{
    for (int i = 0; i < poly.n; ++i) {
        const double* v = poly.v[i];
        if (!InsideTexture(v[3 + U], v[3 + V], v[3 + InvW]))
            return false;
    }
    return true;
}

struct Stage {
    const MemoryImage* image;
    const uint32_t* pixels;
    bool opaque; // every texel has alpha 255
};

// Whether every texel of the texture (may be null) has alpha 255.
bool Opaque(const MemoryImage* texture)
{
    return texture != nullptr && !texture->hasAlpha && !texture->hasTrans;
}

// Whether a flat-coloured polygon of the affine path steps (du, dv) =
// (1, 0) texel a pixel over an opaque texture without changing it: its rows
// are then copies, which SpanAffine makes and the AVX2 loops leave to it.
bool RowCopies(bool opaque, uint32_t flat, bool additive, int32_t du, int32_t dv)
{
    return !additive && flat == 0xFFFFFFFFu && opaque && du == 65536 && dv == 0;
}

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

// What stays the same over one polygon of the affine path.
struct AffinePolygon {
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
    double w;              // constant 1 / InvW of the polygon
    D3DFlatSpan::TexelMap map; // texture position in texels from the origin
    int32_t du, dv;            // 16.16 texels per pixel step
    int32_t flatColor[4];          // 8.16 per channel (a, r, g, b)
    uint32_t flat;                 // flatColor packed
    bool white;                    // flat colour that leaves texels unchanged

    // 16.16 texel position at pixel (x, y).
    void RowStart(int32_t y, int32_t x, int32_t& u, int32_t& v) const
    {
        const double ox = x - map.originX, oy = y - map.originY;
        u = ToFixed(map.uo + map.ux * ox + map.uy * oy);
        v = ToFixed(map.vo + map.vx * ox + map.vy * oy);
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

// One nearest-sampled texture with w constant over the polygon: texture
// coordinates and colours step in fixed point without divisions.
template <bool Wrap, bool Depth, bool Additive, bool Gouraud>
inline void SpanAffine(AffineSpan& in, const AffinePolygon& fill)
{
    const Stage& s1 = *fill.s1;
    const int32_t tw = s1.image->width, th = s1.image->height;
    int32_t u = in.u, v = in.v;
    const int32_t du = fill.du, dv = fill.dv;
    int32_t* c = in.c;
    const uint32_t flat = fill.flat;
    const bool white = !Gouraud && fill.white;
    const bool inside = SpanInside(u, v, du, dv, in.count, tw, th);
    if constexpr (!Depth && !Gouraud && !Additive)
        if (inside && RowCopies(s1.opaque, flat, Additive, du, dv)) {
            // An opaque texture drawn 1:1 replaces the pixels: a row copy.
            std::memcpy(in.dst, s1.pixels + TexelIndex<AddressInside>(u, v, tw, th), size_t(in.count) * 4);
            return;
        }
#if defined(__SSE2__)
    if constexpr (!Depth && !Gouraud)
        if (fill.simd) {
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

// The edges of a convex polygon (screen space, x and y first) and the rows
// it may cover inside clip. Each edge runs from its upper end, so polygons
// sharing an edge compute the same x on every row; a row takes the left and
// right edges whose rows it lies in (upper end inclusive, lower exclusive).
struct PolygonEdges {
    D3DFlatSpan::Edge edges[MaxPolygon];
    int32_t count = 0;
    int32_t yStart = 0, yEnd = 0;
    D3DFlatSpan::Cut cuts[AlphaHull::MaxCorners];
    int32_t cutCount = 0;

    PolygonEdges() = default;

    // clockwise: the vertices turn clockwise on the screen (y down).
    PolygonEdges(const Polygon& poly, bool clockwise, const Rect& clip)
    {
        double top = poly.v[0][1], bottom = top;
        for (int i = 0; i < poly.n; ++i) {
            const double* p = poly.v[i];
            const double* q = poly.v[i + 1 < poly.n ? i + 1 : 0];
            top = std::min(top, p[1]);
            bottom = std::max(bottom, p[1]);
            if (p[1] == q[1])
                continue;
            const bool down = p[1] < q[1];
            const double* upper = down ? p : q;
            const double* lower = down ? q : p;
            // Clockwise, the right side runs down and the left side up.
            edges[count++] = {upper[0], upper[1], (lower[0] - upper[0]) / (lower[1] - upper[1]), lower[1],
                              down != clockwise};
        }
        SetRows(top, bottom, clip);
    }

    // The rows between the least y top and the greatest bottom inside clip.
    void SetRows(double top, double bottom, const Rect& clip)
    {
        yStart = std::max<int32_t>(int32_t(std::ceil(top)), clip.y);
        yEnd = std::min<int32_t>(int32_t(std::ceil(bottom)), clip.y + clip.height);
    }

    // Left and right x of row y; false when no edge bounds one side.
    bool Row(double y, double& left, double& right) const
    {
        left = -std::numeric_limits<double>::infinity();
        right = std::numeric_limits<double>::infinity();
        for (int32_t i = 0; i < count; ++i) {
            const D3DFlatSpan::Edge& e = edges[i];
            if (!(y >= e.y && y < e.yEnd))
                continue;
            const double x = e.x + (y - e.y) * e.slope;
            if (e.left)
                left = std::max(left, x);
            else
                right = std::min(right, x);
        }
        return std::isfinite(left) && std::isfinite(right);
    }

    // Moves the first pixel x0 and the end x1 of row y in to the cuts: their
    // x held to clip's columns (a NaN cuts nothing), rounded up.
    void Narrow(double y, const Rect& clip, int32_t& x0, int32_t& x1) const
    {
        double left = -std::numeric_limits<double>::infinity();
        double right = std::numeric_limits<double>::infinity();
        for (int32_t i = 0; i < cutCount; ++i) {
            const D3DFlatSpan::Cut& c = cuts[i];
            const double x = c.x + (y - c.y) * c.slope;
            if (c.left)
                left = std::max(left, x);
            else
                right = std::min(right, x);
        }
        const double lo = clip.x, hi = double(clip.x) + clip.width;
        left = left > lo ? left : lo;
        left = left < hi ? left : hi;
        right = right < hi ? right : hi;
        right = right > lo ? right : lo;
        x0 = std::max(x0, int32_t(std::ceil(left)));
        x1 = std::min(x1, int32_t(std::ceil(right)));
    }
};

// Calls row(y, from, x0, x1) for every row of the polygon that covers
// pixel centres x0 .. x1 - 1 inside clip; from <= x0 is its first pixel
// before the cuts, where its texel positions start.
template <class Row>
inline void ForEachRow(const PolygonEdges& e, const Rect& clip, Row row)
{
    for (int32_t y = e.yStart; y < e.yEnd; ++y) {
        double xl, xr;
        if (!e.Row(y, xl, xr))
            continue;
        int32_t x0 = std::max<int32_t>(int32_t(std::ceil(xl)), clip.x);
        int32_t x1 = std::min<int32_t>(int32_t(std::ceil(xr)), clip.x + clip.width);
        const int32_t from = x0;
        if (e.cutCount > 0)
            e.Narrow(y, clip, x0, x1);
        if (x1 > x0)
            row(y, from, x0, x1);
    }
}

// The AVX2 loops' span of a flat-coloured polygon of the affine path
// without depth test or wrapping; avx512: the processor's wide loops may run.
D3DFlatSpan FlatSpan(const MemoryImage& texture, const uint32_t* texels, const uint32_t* dstEnd, int32_t du,
                     int32_t dv, uint32_t flat, bool additive, bool avx512)
{
    // The wide loops index texels by 16-bit coordinates.
    const bool wide = avx512 && texture.width <= 32767 && texture.height <= 32767;
    return {dstEnd, texels, texture.width, texture.height, du, dv, flat, flat == 0xFFFFFFFFu, additive, wide};
}

// Draws the rows of the polygon with those edges by the AVX2 loops onto the
// target's pixels dst, pitch pixels a row.
void DrawRowsAvx2(const PolygonEdges& e, const Rect& clip, const D3DFlatSpan& span, const D3DFlatSpan::TexelMap& map,
                  uint32_t* dst, int32_t pitch)
{
    D3DFlatSpan::Polygon p;
    p.edges = e.edges;
    p.edgeCount = e.count;
    p.cuts = e.cuts;
    p.cutCount = e.cutCount;
    p.yStart = e.yStart;
    p.yEnd = e.yEnd;
    p.xMin = clip.x;
    p.xMax = clip.x + clip.width;
    p.map = map;
    p.dst = dst;
    p.pitch = pitch;
    span.DrawPolygonAvx2(p);
}

// Narrows the polygon's rows to the texture's alpha hull: texel positions
// are affine in the pixel's, so each of the hull's cuts is a line on the
// screen too (or a bound on the rows). False when no pixel can show.
bool CutToAlpha(PolygonEdges& edges, const AlphaHull& hull, const D3DFlatSpan::TexelMap& map)
{
    if (hull.empty)
        return false;
    const double ox = map.originX, oy = map.originY;
    for (int32_t i = 0; i < hull.cutCount; ++i) {
        // a u + b v <= c, with u = uo + ux (x - ox) + uy (y - oy) and v
        // likewise: ax (x - ox) + ay (y - oy) <= rest.
        const double* cut = hull.cuts[i];
        const double ax = cut[0] * map.ux + cut[1] * map.vx;
        const double ay = cut[0] * map.uy + cut[1] * map.vy;
        const double rest = cut[2] - (cut[0] * map.uo + cut[1] * map.vo);
        if (ax != 0) {
            const double inverse = 1.0 / ax;
            edges.cuts[edges.cutCount++] = {ox + rest * inverse, oy, -ay * inverse, ax < 0};
        } else if (ay > 0) {
            const double last = std::floor(oy + rest / ay) + 1;
            if (last < edges.yEnd)
                edges.yEnd = last > edges.yStart ? int32_t(last) : edges.yStart;
        } else if (ay < 0) {
            const double first = std::ceil(oy + rest / ay);
            if (first > edges.yStart)
                edges.yStart = first < edges.yEnd ? int32_t(first) : edges.yEnd;
        } else if (rest < 0) {
            return false; // every pixel takes the same texel, outside the cut
        }
    }
    return true;
}

// The rows of one polygon of the affine path.
template <bool Wrap, bool Depth, bool Additive, bool Gouraud>
void RasterAffine(const PolygonEdges& edges, const Rect& clip, const AffinePolygon& fill)
{
#if defined(__SSE2__)
    if constexpr (!Wrap && !Depth && !Gouraud) {
        if (fill.avx2 && !RowCopies(fill.s1->opaque, fill.flat, Additive, fill.du, fill.dv)) {
            DrawRowsAvx2(edges, clip,
                         FlatSpan(*fill.s1->image, fill.s1->pixels, fill.dstEnd, fill.du, fill.dv, fill.flat,
                                  Additive, fill.avx512),
                         fill.map, fill.dst, fill.pitch);
            return;
        }
    }
#endif
    const double* origin = fill.origin;
    ForEachRow(edges, clip, [&](int32_t y, int32_t from, int32_t x0, int32_t x1) {
        const double ox = x0 - origin[0], oy = y - origin[1];
        const size_t offset = size_t(y) * size_t(fill.pitch) + size_t(x0);
        AffineSpan in;
        in.dst = fill.dst + offset;
        in.depth = Depth ? fill.depth + offset : nullptr;
        in.count = x1 - x0;
        // Positions step from the row's first pixel before the cuts, as
        // without them (wrapping as the loops do).
        fill.RowStart(y, from, in.u, in.v);
        in.u = int32_t(uint32_t(in.u) + uint32_t(x0 - from) * uint32_t(fill.du));
        in.v = int32_t(uint32_t(in.v) + uint32_t(x0 - from) * uint32_t(fill.dv));
        if (Depth) {
            in.z = float(origin[3 + Z] + fill.gx[Z] * ox + fill.gy[Z] * oy);
            in.dz = float(fill.gx[Z]);
        } else {
            in.z = in.dz = 0;
        }
        for (int k = 0; k < 4; ++k) {
            in.c[k] = fill.flatColor[k];
            in.dc[k] = 0;
            if (!Gouraud)
                continue;
            const int attr = CA + k;
            double start = std::clamp((origin[3 + attr] + fill.gx[attr] * ox + fill.gy[attr] * oy) * fill.w, 0.0, 255.0);
            in.c[k] = ToFixed(start + 0.5);
            if (in.count > 1) {
                double end = std::clamp(start + fill.gx[attr] * fill.w * (in.count - 1), 0.0, 255.0);
                in.dc[k] = ToFixed((end - start) / (in.count - 1));
            }
        }
        SpanAffine<Wrap, Depth, Additive, Gouraud>(in, fill);
    });
}

using AffineFn = void (*)(const PolygonEdges&, const Rect&, const AffinePolygon&);

template <int... I>
constexpr std::array<AffineFn, sizeof...(I)> AffineTable(std::integer_sequence<int, I...>)
{
    return {&RasterAffine<(I & 1) != 0, (I & 2) != 0, (I & 4) != 0, (I & 8) != 0>...};
}

constexpr std::array<AffineFn, 16> affinePolygons = AffineTable(std::make_integer_sequence<int, 16>{});

#if defined(__SSE2__)
// std::round of both lanes (halves away from zero) without the library
// call or a data-dependent branch: exact for every double, including the
// sign of zero, infinities and NaN.
inline __m128d RoundHalfAway2(__m128d x)
{
    // Adding 2^52 rounds to a whole number, halves to even; a half rounded
    // down is then taken up (the differences are exact). Every double of
    // 2^52 or more is whole already.
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d integral = _mm_set1_pd(4503599627370496.0);
    const __m128d magnitude = _mm_andnot_pd(sign, x);
    __m128d t = _mm_sub_pd(_mm_add_pd(magnitude, integral), integral);
    t = _mm_add_pd(t, _mm_and_pd(_mm_cmpge_pd(_mm_sub_pd(magnitude, t), _mm_set1_pd(0.5)), _mm_set1_pd(1.0)));
    const __m128d rounded = _mm_or_pd(t, _mm_and_pd(sign, x));
    const __m128d small = _mm_cmplt_pd(magnitude, integral);
    return _mm_or_pd(_mm_and_pd(small, rounded), _mm_andnot_pd(small, x));
}
#endif

// Writes to v[0] and v[1] the pixel position of the divided clip-space
// position (x, y), snapped to 1/256 pixel so that float noise in the
// transforms never moves an edge across a pixel centre.
inline void SnapToViewport(double* v, double x, double y, double halfW, double halfH)
{
#if defined(__SSE2__)
    // (x + 1, 1 - y): 1 - y is 1 + (-y) exactly.
    const __m128d moved = _mm_add_pd(_mm_set1_pd(1.0), _mm_xor_pd(_mm_setr_pd(x, y), _mm_setr_pd(0.0, -0.0)));
    const __m128d scaled = _mm_mul_pd(_mm_mul_pd(moved, _mm_setr_pd(halfW, halfH)), _mm_set1_pd(256.0));
    _mm_storeu_pd(v, _mm_mul_pd(RoundHalfAway2(scaled), _mm_set1_pd(1.0 / 256.0)));
#else
    v[0] = std::round((x + 1.0) * halfW * 256.0) / 256.0;
    v[1] = std::round((1.0 - y) * halfH * 256.0) / 256.0;
#endif
}

} // namespace

// A polygon ready for its rows: its corners in pixels, inside the clip
// rectangle, and the corners of the triangle its attributes' plane comes from.
struct D3DInterface::Plane {
    Polygon poly;             // in order around it; only x and y are kept
    double corner[3][Stride]; // x and y in pixels, then w and the attributes divided by it
    bool mayCut;              // every pixel of the polygon, before clipping, samples inside its texture
};

void D3DInterface::ToClipSpace(const Vertex3D& v, float tx, float ty, float halfW, float halfH, double (&c)[4]) const
{
    const double (&m)[4][4] = transform;
    const float p[3] = {v.x + tx - halfW, v.y - ty + halfH, v.z};
#if defined(__SSE2__)
    // (x, y) and (z, w) as pairs, each lane summed in the order below.
    const __m128d p0 = _mm_set1_pd(p[0]), p1 = _mm_set1_pd(p[1]), p2 = _mm_set1_pd(p[2]);
    for (int k = 0; k < 4; k += 2) {
        __m128d sum = _mm_add_pd(_mm_mul_pd(p0, _mm_loadu_pd(m[0] + k)), _mm_mul_pd(p1, _mm_loadu_pd(m[1] + k)));
        sum = _mm_add_pd(sum, _mm_mul_pd(p2, _mm_loadu_pd(m[2] + k)));
        _mm_storeu_pd(c + k, _mm_add_pd(sum, _mm_loadu_pd(m[3] + k)));
    }
#else
    for (int k = 0; k < 4; ++k)
        c[k] = double(p[0]) * m[0][k] + double(p[1]) * m[1][k] + double(p[2]) * m[2][k] + m[3][k];
#endif
}

bool D3DInterface::MayCut(const MemoryImage* texture, bool bilinear, bool wrap) const
{
    return alphaTrim && texture != nullptr && texture->hasTrans && !wrap && !bilinear && !depthTest &&
           target->width <= MaxTrimmedRow;
}

bool D3DInterface::QuadCorners(const Vertex3D* vertices, float tx, float ty, float halfW, float halfH, uint32_t tint,
                               double (&x)[4], double (&y)[4], double& z, uint32_t& color) const
{
    const Vertex3D& first = vertices[0];
    color = first.color != 0 ? first.color : tint;
    for (int i = 0; i < 4; ++i) {
        const Vertex3D& v = vertices[i];
        double c[4];
        ToClipSpace(v, tx, ty, halfW, halfH, c);
        if (i == 0)
            z = c[2];
        if (c[3] != 1.0 || c[2] != z || (v.color != 0 ? v.color : tint) != color || v.tu2 != first.tu2 ||
            v.tv2 != first.tv2 || !std::isfinite(c[0]) || !std::isfinite(c[1]))
            return false;
        x[i] = c[0];
        y[i] = c[1];
    }
    return true;
}

bool D3DInterface::DrawFlatQuad(MemoryImage* texture, const uint32_t* texels, const Vertex3D* vertices,
                                const Rect& clip, uint32_t tint, int32_t drawMode, float tx, float ty, uint32_t* dst)
{
    // Only a quad whose colour, depth, w (1) and second texture position are
    // the same at every corner: of the attributes, only the texture position
    // can vary. The generic path would copy and test every attribute.
    const bool fast = simd && avx2 && CpuFeatures::HasAvx2();
    const float halfW = float(target->width) / 2, halfH = float(target->height) / 2;
    double x[4], y[4], z = 0;
    uint32_t color = 0;
    if (!(fast ? D3DFlatSpan::QuadCorners(transform, vertices, tx, ty, halfW, halfH, tint, x, y, z, color)
               : QuadCorners(vertices, tx, ty, halfW, halfH, tint, x, y, z, color)))
        return false;
    // FormsFlatQuad's test for these attributes.
    const double u[4] = {vertices[0].tu, vertices[1].tu, vertices[2].tu, vertices[3].tu};
    const double v[4] = {vertices[0].tv, vertices[1].tv, vertices[2].tv, vertices[3].tv};
    auto onPlane = [&](const double (&a)[4], double b, double c, double tolerance) {
        return (a[0] == a[1] && a[0] == a[2] && a[0] == a[3]) || OnPlane(a[0], a[1], a[2], a[3], b, c, tolerance);
    };
    double b, c;
    if (!QuadWeights(x, y, b, c) || !onPlane(u, b, c, TexelTolerance(texture, true)) ||
        !onPlane(v, b, c, TexelTolerance(texture, false)))
        return false;
    // DrawPolygon's set-up of the quad: corners around it are strip
    // vertices 0, 1, 3, 2, and the plane's triangle is 0, 1, 2.
    const double halfWidth = double(target->width) / 2, halfHeight = double(target->height) / 2;
    double px[4], py[4];
    if (fast) {
        D3DFlatSpan::SnapQuad(x, y, halfWidth, halfHeight, px, py);
    } else {
        for (int i = 0; i < 4; ++i) {
            double at[2];
            SnapToViewport(at, x[quadRing[i]], y[quadRing[i]], halfWidth, halfHeight);
            px[i] = at[0];
            py[i] = at[1];
        }
    }
    bool inside = true;
    for (int i = 0; i < 4; ++i)
        inside = inside && InsideTexture(u[i], v[i], 1.0);
    const bool mayCut = inside && MayCut(texture, false, false);
    if (fast && CornersWithin(px, py, 1, 4, clip) &&
        DrawFlatQuadRows(px, py, u, v, color, texture, texels, clip, drawMode, mayCut, dst))
        return true;
    Plane plane;
    for (int i = 0; i < 4; ++i) {
        plane.poly.v[i][0] = px[i];
        plane.poly.v[i][1] = py[i];
    }
    for (int i = 0; i < 3; ++i) {
        double* row = plane.corner[i];
        const double* at = plane.poly.v[i == 2 ? 3 : i];
        row[0] = at[0];
        row[1] = at[1];
        row[2] = 1.0;
        SetAttributes(row + 3, vertices[i], z, color);
    }
    plane.mayCut = mayCut;
    plane.poly.n = 4;
    plane.poly.kept = 3;
    ClipToRect(plane.poly, clip);
    if (plane.poly.n >= 3)
        DrawPlane(plane, clip, dst, texture, texels, nullptr, nullptr, drawMode, false, false);
    return true;
}

bool D3DInterface::DrawFlatQuadRows(const double (&px)[4], const double (&py)[4], const double (&u)[4],
                                    const double (&v)[4], uint32_t color, MemoryImage* texture,
                                    const uint32_t* texels, const Rect& clip, int32_t drawMode, bool mayCut,
                                    uint32_t* dst)
{
    // DrawPlane's arithmetic for this case: w is 1, the colour flat, the
    // plane's corners strip vertices 0, 1 and 2 (0, 1 and 3 around the quad).
    const double a[2] = {px[0], py[0]}, b[2] = {px[1], py[1]}, c[2] = {px[3], py[3]};
    const double det = Determinant(a, b, c);
    if (std::fabs(det) < MinDeterminant)
        return true;
    double gxU, gyU, gxV, gyV;
    Gradient(a, b, c, det, u[0], u[1], u[2], gxU, gyU);
    Gradient(a, b, c, det, v[0], v[1], v[2], gxV, gyV);
    const double tw = texture->width, th = texture->height;
    const D3DFlatSpan::TexelMap map{a[0], a[1], u[0] * tw, gxU * tw, gyU * tw, v[0] * th, gxV * th, gyV * th};
    const int32_t du = ToFixed(map.ux), dv = ToFixed(map.vx);
    const bool additive = drawMode == 1;
    if (RowCopies(Opaque(texture), color, additive, du, dv))
        return false; // DrawPlane's loops make them
    PolygonEdges edges;
    double top, bottom;
    edges.count = D3DFlatSpan::QuadEdges(px, py, det > 0, edges.edges, top, bottom);
    edges.SetRows(top, bottom, clip);
    if (mayCut && !CutToAlpha(edges, texture->GetAlphaHull(), map))
        return true;
    const int32_t pitch = target->width;
    const uint32_t* dstEnd = dst + size_t(pitch) * size_t(target->height);
    const bool wide = avx512 && CpuFeatures::HasAvx512();
    DrawRowsAvx2(edges, clip, FlatSpan(*texture, texels, dstEnd, du, dv, color, additive, wide), map, dst, pitch);
    return true;
}

void D3DInterface::DrawPolygon(const ScreenVertex* const* corners, int32_t count, const Rect& clip, uint32_t* dst,
                               MemoryImage* texture, const uint32_t* texels, MemoryImage* texture2,
                               const uint32_t* texels2, int32_t drawMode, bool bilinear, bool wrap)
{
    // Clip space: x, y, w, attributes. Near clip at w = epsilon.
    Plane plane;
    Polygon& poly = plane.poly;
    for (int i = 0; i < count; ++i) {
        const ScreenVertex& s = *corners[i];
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.w))
            return;
        std::memcpy(poly.v[poly.n++], &s, sizeof s); // x, y, w, then the attributes, as a row of Stride
    }
    constexpr double nearW = 1e-6;
    ClipPoly(poly, 2, nearW, 1);
    if (poly.n < 3)
        return;
    // Perspective divide and viewport; attributes divided by w.
    const double halfW = double(target->width) / 2, halfH = double(target->height) / 2;
    for (int i = 0; i < poly.n; ++i) {
        double* v = poly.v[i];
        if (v[2] == 1.0) {
            // The common w = 1 of 2D drawing: dividing changes nothing.
            SnapToViewport(v, v[0], v[1], halfW, halfH);
            v[3 + InvW] = 1.0;
            continue;
        }
        double iw = 1.0 / v[2];
        SnapToViewport(v, v[0] * iw, v[1] * iw, halfW, halfH);
        v[3 + Z] *= iw;
        v[3 + InvW] = iw;
        for (int k = U; k < AttrCount; ++k)
            v[3 + k] *= iw;
    }
    // The attributes' gradients come from the polygon's first triangle as the
    // strip gives it (for a quad, vertices 0, 1 and 3 around it), before the
    // screen edges cut it: one plane for the whole polygon, and for a
    // triangle the very gradients it would have on its own. Its turn gives
    // the sides of the edges.
    for (int i = 0; i < 3; ++i) {
        const double* from = poly.v[i == 2 && count == 4 ? 3 : i];
        std::copy(from, from + Stride, plane.corner[i]);
    }
    // Texels with alpha 0 change no pixel in any of the affine loops: the
    // rows may skip the parts of the texture outside its alpha hull. Texel
    // positions then stay as they were, and the hull's margin covers their
    // fixed-point error along a row. A texture without such texels (as
    // committed) has nothing to skip and is not scanned for it. Whether the
    // polygon stays inside the texture is known only before the screen cuts
    // it.
    plane.mayCut = MayCut(texture, bilinear, wrap) && InsideTexture(poly);
    // From here on only the positions of the corners matter.
    poly.kept = 3;
    ClipToRect(poly, clip);
    if (poly.n < 3)
        return;
    DrawPlane(plane, clip, dst, texture, texels, texture2, texels2, drawMode, bilinear, wrap);
}

void D3DInterface::DrawPlane(const Plane& plane, const Rect& clip, uint32_t* dst, MemoryImage* texture,
                             const uint32_t* texels, MemoryImage* texture2, const uint32_t* texels2, int32_t drawMode,
                             bool bilinear, bool wrap)
{
    const Polygon& poly = plane.poly;
    const Stage s1{texture, texels, Opaque(texture)};
    const Stage s2{texture2, texels2, false};
    const bool additive = drawMode == 1;
    const int32_t pitch = target->width;
    float* depthRows = depthTest ? depth.data() : nullptr;
    const double* a = plane.corner[0];
    const double* b = plane.corner[1];
    const double* c = plane.corner[2];
    const double det = Determinant(a, b, c);
    if (std::fabs(det) < MinDeterminant)
        return;
    PolygonEdges edges(poly, det > 0, clip);
    double gx[AttrCount], gy[AttrCount];
    auto gradient = [&](int k) { Gradient(a, b, c, det, a[3 + k], b[3 + k], c[3 + k], gx[k], gy[k]); };
    auto flatIn = [&](int k) { return a[3 + k] == b[3 + k] && a[3 + k] == c[3 + k]; };
    const bool affine = flatIn(InvW);
    const bool gouraud = !(flatIn(CA) && flatIn(CR) && flatIn(CG) && flatIn(CB));
    if (!affine || s1.pixels == nullptr || s2.pixels != nullptr || bilinear) {
        for (int k = 0; k < AttrCount; ++k)
            gradient(k);
        ForEachRow(edges, clip, [&](int32_t y, int32_t, int32_t x0, int32_t x1) {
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
        return;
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
    AffinePolygon fill;
    fill.s1 = &s1;
    fill.dst = dst;
    fill.dstEnd = dst + size_t(pitch) * size_t(target->height);
    fill.depth = depthRows;
    fill.pitch = pitch;
    fill.simd = simd;
    fill.avx2 = simd && avx2 && CpuFeatures::HasAvx2();
    fill.avx512 = fill.avx2 && avx512 && CpuFeatures::HasAvx512();
    fill.origin = a;
    fill.gx = gx;
    fill.gy = gy;
    fill.w = 1.0 / a[3 + InvW];
    const double tw = texture->width, th = texture->height;
    fill.map = {a[0],
                a[1],
                a[3 + U] * fill.w * tw,
                gx[U] * fill.w * tw,
                gy[U] * fill.w * tw,
                a[3 + V] * fill.w * th,
                gx[V] * fill.w * th,
                gy[V] * fill.w * th};
    fill.du = ToFixed(fill.map.ux);
    fill.dv = ToFixed(fill.map.vx);
    for (int k = 0; k < 4; ++k)
        fill.flatColor[k] = ToFixed(std::clamp(a[3 + CA + k] * fill.w, 0.0, 255.0) + 0.5);
    fill.flat = (uint32_t(fill.flatColor[0] >> 16) << 24) | (uint32_t(fill.flatColor[1] >> 16) << 16) |
               (uint32_t(fill.flatColor[2] >> 16) << 8) | uint32_t(fill.flatColor[3] >> 16);
    fill.white = fill.flat == 0xFFFFFFFFu;
    if (plane.mayCut && !gouraud && !CutToAlpha(edges, texture->GetAlphaHull(), fill.map))
        return;
    affinePolygons[size_t((wrap ? 1 : 0) | (depthTest ? 2 : 0) | (additive ? 4 : 0) | (gouraud ? 8 : 0))](
        edges, clip, fill);
}

} // namespace Kiva
