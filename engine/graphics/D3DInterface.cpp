#include "engine/graphics/D3DInterface.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/graphics/Blend.h"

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
    if (vertices == nullptr || triangleCount <= 0 || target->GetBits() == nullptr)
        return;
    if ((texture != nullptr && texture->GetBits() == nullptr) || (texture2 != nullptr && texture2->GetBits() == nullptr))
        return;
    Rect clip = clipRect.Intersection({0, 0, target->width, target->height});
    if (clip.width <= 0 || clip.height <= 0)
        return;
    if (texture != nullptr)
        texture->drawn = true;
    if (texture2 != nullptr)
        texture2->drawn = true;
    const Matrix4 m = world * view * projection;
    const float halfW = float(target->width) / 2, halfH = float(target->height) / 2;
    const uint32_t tintPacked = tint.ToInt();
    std::vector<ScreenVertex> clipVerts(size_t(triangleCount) + 2);
    for (size_t i = 0; i < clipVerts.size(); ++i) {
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
    std::vector<ScreenVertex> poly;
    for (int32_t t = 0; t < triangleCount; ++t) {
        poly.assign(clipVerts.begin() + t, clipVerts.begin() + t + 3);
        DrawPolygon(poly, clip, texture, texture2, drawMode, bilinear, wrap);
    }
    target->BitsChanged();
}

namespace {

using Vertex = std::vector<double>; // x, y, then the attributes

Vertex LerpV(const Vertex& a, const Vertex& b, double t)
{
    Vertex r(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        r[i] = a[i] + (b[i] - a[i]) * t;
    return r;
}

// Keeps the part where f(v) >= 0, f linear along edges.
template <class F>
void ClipPoly(std::vector<Vertex>& poly, F f)
{
    std::vector<Vertex> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vertex& a = poly[i];
        const Vertex& b = poly[(i + 1) % poly.size()];
        double fa = f(a), fb = f(b);
        if (fa >= 0)
            out.push_back(a);
        if ((fa >= 0) != (fb >= 0)) {
            const Vertex& p = fa >= 0 ? a : b;
            const Vertex& q = fa >= 0 ? b : a;
            double fp = fa >= 0 ? fa : fb, fq = fa >= 0 ? fb : fa;
            out.push_back(LerpV(p, q, fp / (fp - fq)));
        }
    }
    poly.swap(out);
}

} // namespace

void D3DInterface::DrawPolygon(std::vector<ScreenVertex>& input, const Rect& clip, MemoryImage* texture,
                               MemoryImage* texture2, int32_t drawMode, bool bilinear, bool wrap)
{
    // Clip space: x, y, w, attributes. Near clip at w = epsilon.
    std::vector<Vertex> poly;
    for (const ScreenVertex& s : input) {
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.w))
            return;
        Vertex v{s.x, s.y, s.w};
        v.insert(v.end(), s.a, s.a + AttrCount);
        poly.push_back(v);
    }
    constexpr double nearW = 1e-6;
    ClipPoly(poly, [](const Vertex& v) { return v[2] - nearW; });
    if (poly.size() < 3)
        return;
    // Perspective divide and viewport; attributes divided by w.
    const double halfW = double(target->width) / 2, halfH = double(target->height) / 2;
    for (Vertex& v : poly) {
        double iw = 1.0 / v[2];
        // Snapped to 1/256 pixel so that float noise in the transforms never
        // moves an edge across a pixel centre.
        v[0] = std::round((v[0] * iw + 1.0) * halfW * 256.0) / 256.0;
        v[1] = std::round((1.0 - v[1] * iw) * halfH * 256.0) / 256.0;
        v[2] = 0;
        v[3 + Z] *= iw;
        v[3 + InvW] = iw;
        for (int k = U; k < AttrCount; ++k)
            v[3 + size_t(k)] *= iw;
    }
    ClipPoly(poly, [&](const Vertex& v) { return v[0] - clip.x; });
    ClipPoly(poly, [&](const Vertex& v) { return double(clip.x) + clip.width - v[0]; });
    ClipPoly(poly, [&](const Vertex& v) { return v[1] - clip.y; });
    ClipPoly(poly, [&](const Vertex& v) { return double(clip.y) + clip.height - v[1]; });
    if (poly.size() < 3)
        return;
    uint32_t* dst = target->GetBits();
    const uint32_t* tex1 = texture != nullptr ? texture->GetBits() : nullptr;
    const uint32_t* tex2 = texture2 != nullptr ? texture2->GetBits() : nullptr;
    const int32_t pitch = target->width;
    for (size_t t = 1; t + 1 < poly.size(); ++t) {
        const Vertex* a = &poly[0];
        const Vertex* b = &poly[t];
        const Vertex* c = &poly[t + 1];
        double det = ((*b)[0] - (*a)[0]) * ((*c)[1] - (*a)[1]) - ((*c)[0] - (*a)[0]) * ((*b)[1] - (*a)[1]);
        if (std::fabs(det) < 1e-9)
            continue;
        double gx[AttrCount], gy[AttrCount];
        for (int k = 0; k < AttrCount; ++k) {
            double fa = (*a)[3 + size_t(k)], fb = (*b)[3 + size_t(k)], fc = (*c)[3 + size_t(k)];
            gx[k] = ((fb - fa) * ((*c)[1] - (*a)[1]) - (fc - fa) * ((*b)[1] - (*a)[1])) / det;
            gy[k] = ((fc - fa) * ((*b)[0] - (*a)[0]) - (fb - fa) * ((*c)[0] - (*a)[0])) / det;
        }
        const Vertex* origin = a;
        if ((*b)[1] < (*a)[1])
            std::swap(a, b);
        if ((*c)[1] < (*a)[1])
            std::swap(a, c);
        if ((*c)[1] < (*b)[1])
            std::swap(b, c);
        auto edgeX = [](const Vertex& p, const Vertex& q, double y) {
            return p[0] + (y - p[1]) * (q[0] - p[0]) / (q[1] - p[1]);
        };
        int32_t yStart = std::max<int32_t>(int32_t(std::ceil((*a)[1])), clip.y);
        int32_t yEnd = std::min<int32_t>(int32_t(std::ceil((*c)[1])), clip.y + clip.height);
        for (int32_t y = yStart; y < yEnd; ++y) {
            double xl = edgeX(*a, *c, y);
            double xs = y < (*b)[1] ? edgeX(*a, *b, y) : edgeX(*b, *c, y);
            if (xs < xl)
                std::swap(xs, xl);
            int32_t x0 = std::max<int32_t>(int32_t(std::ceil(xl)), clip.x);
            int32_t x1 = std::min<int32_t>(int32_t(std::ceil(xs)), clip.x + clip.width);
            if (x1 <= x0)
                continue;
            float at[AttrCount], dx[AttrCount];
            for (int k = 0; k < AttrCount; ++k) {
                at[k] = float((*origin)[3 + size_t(k)] + gx[k] * (x0 - (*origin)[0]) + gy[k] * (y - (*origin)[1]));
                dx[k] = float(gx[k]);
            }
            uint32_t* row = dst + size_t(y) * size_t(pitch);
            float* depthRow = depthTest ? depth.data() + size_t(y) * size_t(pitch) : nullptr;
            for (int32_t x = x0; x < x1; ++x) {
                float w = 1.0f / at[InvW];
                bool visible = depthRow == nullptr || at[Z] <= depthRow[x];
                if (visible) {
                    auto channel = [&](int k) { return uint32_t(std::clamp(at[k] * w, 0.0f, 255.0f) + 0.5f); };
                    uint32_t s = (channel(CA) << 24) | (channel(CR) << 16) | (channel(CG) << 8) | channel(CB);
                    if (tex1 != nullptr)
                        s = Blend::ModulateAll(Sample(*texture, tex1, at[U] * w, at[V] * w, bilinear, wrap), s);
                    if (tex2 != nullptr)
                        s = Blend::ModulateAll(s, Sample(*texture2, tex2, at[U2] * w, at[V2] * w, bilinear, false));
                    uint32_t alpha = s >> 24;
                    if (alpha != 0) {
                        uint32_t d = row[x];
                        uint32_t out = 0;
                        for (int shift = 0; shift < 24; shift += 8) {
                            uint32_t sc = Blend::Mul8((s >> shift) & 0xFF, alpha), dc = (d >> shift) & 0xFF;
                            uint32_t v = drawMode == 1 ? Blend::AddSat(dc, sc) : sc + Blend::Mul8(dc, 255 - alpha);
                            out |= std::min<uint32_t>(v, 255) << shift;
                        }
                        uint32_t dA = d >> 24;
                        uint32_t outA = drawMode == 1 ? dA : alpha + Blend::Mul8(dA, 255 - alpha);
                        row[x] = out | (std::min<uint32_t>(outA, 255) << 24);
                        if (depthRow != nullptr)
                            depthRow[x] = at[Z];
                    }
                }
                for (int k = 0; k < AttrCount; ++k)
                    at[k] += dx[k];
            }
        }
    }
}

} // namespace Kiva
