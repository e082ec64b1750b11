// Software 3D device: draws textured, coloured triangle strips into a 32-bit
// image with world x view x projection transforms, perspective-correct
// texturing, clamp or wrap addressing, two modulated texture stages, an
// optional depth test and normal or additive blending. Needs MemoryImage
// only; knows nothing of windows or presentation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/graphics/Matrix4.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/Vertex3D.h"

namespace Kiva {

class D3DInterface {
public:
    // target is not owned and must outlive the device.
    explicit D3DInterface(MemoryImage* target);

    // Vertices are in screen pixels with y negated; (tx, ty) is added in
    // screen pixels before they move into the centred space (origin in the
    // middle of the screen, y up). texture2 may be null; a vertex colour of 0
    // takes the tint. wrap selects repeating texture addressing for the first
    // stage, else both stages clamp.
    void DrawTriangleStrip(MemoryImage* texture, MemoryImage* texture2, const Vertex3D* vertices,
                           int32_t triangleCount, const Rect& clipRect, const Color& tint, int32_t drawMode, float tx,
                           float ty, bool bilinear, bool wrap);
    // Untextured quad at z = 0 over the rectangle (screen pixels).
    void FillRect(const Rect& rect, const Color& color, int32_t drawMode);
    // Saves the three transforms, installs the given ones and turns the depth
    // test on (with a cleared depth buffer); End3D restores and turns it off.
    void Begin3D(const Matrix4& world, const Matrix4& projection, const Matrix4& view);
    void End3D();
    bool IsDepthTestOn() const { return depthTest; }
    // Lets the SSE2 and AVX2 span loops run where they apply (on by default);
    // off draws everything through the plain C++ loops, with the same pixels.
    void SetSimd(bool on) { simd = on; }
    // Lets the AVX2 loops take over from the SSE2 ones where the processor
    // has them (on by default); off keeps the SSE2 loops, with the same pixels.
    void SetAvx2(bool on) { avx2 = on; }
    // Lets the AVX-512 loops take over from the AVX2 ones where the processor
    // has them (on by default); off keeps the AVX2 ones, with the same pixels.
    void SetAvx512(bool on) { avx512 = on; }
    // Lets a flat polygon that stays inside its texture skip the parts of
    // it outside the texture's alpha hull (on by default); off visits every
    // pixel of the polygon, with the same pixels changed.
    void SetAlphaTrim(bool on) { alphaTrim = on; }
    // Lets the quads of 2D drawing (sprites, particles) skip the generic
    // polygon set-up (on by default); off sets them up as any polygon, with
    // the same pixels.
    void SetFlatQuads(bool on) { flatQuads = on; }
    // The projection in use outside Begin3D: centred space to pixels, 1:1.
    static Matrix4 DefaultProjection(int32_t width, int32_t height);

private:
    struct ScreenVertex;
    // Whether the strip's two triangles from v (vertices v[0] .. v[3]) make
    // one convex quad without perspective whose attributes lie on one plane.
    static bool FormsFlatQuad(const ScreenVertex* v, const MemoryImage* texture, const MemoryImage* texture2);
    // Bit k set: attribute k differs between the four vertices v[0] .. v[3].
    static uint32_t VaryingAttributes(const ScreenVertex* v);
    // Draws one convex polygon (count vertices in clip space, in order
    // around it; 3 or 4) onto the target's pixels dst; texels and texels2
    // are the textures' pixels (null without the texture), committed.
    void DrawPolygon(const ScreenVertex* const* corners, int32_t count, const Rect& clip, uint32_t* dst,
                     MemoryImage* texture, const uint32_t* texels, MemoryImage* texture2, const uint32_t* texels2,
                     int32_t drawMode, bool bilinear, bool wrap);
    // DrawPolygon's rows, once its corners are in pixels and clipped.
    struct Plane;
    void DrawPlane(const Plane& plane, const Rect& clip, uint32_t* dst, MemoryImage* texture, const uint32_t* texels,
                   MemoryImage* texture2, const uint32_t* texels2, int32_t drawMode, bool bilinear, bool wrap);
    // The quad of a strip of two triangles as sprites and particles make it
    // (one flat colour, no perspective, with one texture, nearest-sampled
    // and clamped, and no depth test), drawn as the generic path draws it
    // but without copying and testing every attribute. False, having drawn
    // nothing, when the strip is not such a quad.
    bool DrawFlatQuad(MemoryImage* texture, const uint32_t* texels, const Vertex3D* vertices, const Rect& clip,
                      uint32_t tint, int32_t drawMode, float tx, float ty, uint32_t* dst);
    // The strip's four vertices in clip space as DrawFlatQuad needs them:
    // x and y, the first's z and colour (0 taking tint). False unless every
    // w is 1, z, colour and second texture position are the same at all
    // four, and every x and y is finite.
    bool QuadCorners(const Vertex3D* vertices, float tx, float ty, float halfW, float halfH, uint32_t tint,
                     double (&x)[4], double (&y)[4], double& z, uint32_t& color) const;
    // DrawFlatQuad's rows by the AVX2 loops, for a quad inside clip with
    // corners (px, py) in pixels in order around it and the texture
    // positions u, v of strip vertices 0 .. 3. False, having drawn nothing,
    // for a quad the loops leave to DrawPlane.
    bool DrawFlatQuadRows(const double (&px)[4], const double (&py)[4], const double (&u)[4], const double (&v)[4],
                          uint32_t color, MemoryImage* texture, const uint32_t* texels, const Rect& clip,
                          int32_t drawMode, bool mayCut, uint32_t* dst);
    // A strip vertex's clip-space position (x, y, z, w) by the transform.
    void ToClipSpace(const Vertex3D& v, float tx, float ty, float halfW, float halfH, double (&c)[4]) const;
    // Whether polygons drawn so may skip the texels outside the texture's
    // alpha hull, where they stay inside the texture.
    bool MayCut(const MemoryImage* texture, bool bilinear, bool wrap) const;

    MemoryImage* target;
    Matrix4 world, view, projection;
    Matrix4 savedWorld, savedView, savedProjection;
    // world * view * projection, as the doubles vertices are transformed
    // with; UpdateTransform keeps it in step with the three.
    double transform[4][4];
    void UpdateTransform();
    bool depthTest = false;
    bool simd = true;
    bool avx2 = true;
    bool avx512 = true;
    bool alphaTrim = true;
    bool flatQuads = true;
    std::vector<float> depth;
};

} // namespace Kiva
