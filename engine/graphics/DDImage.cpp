/*
 * Routes an image's 3D operations and matrix blits to the display's software 3D device, but only
 * when the image is the display's screen buffer, the display is in 3D mode and its device exists.
 * Otherwise matrix blits fall back to MemoryImage's software path and the other 3D calls do
 * nothing. The constructor and destructor register and unregister the image with the display, so a
 * display torn down first can detach it.
 */
#include "engine/graphics/DDImage.h"

#include "engine/graphics/DDInterface.h"

namespace Kiva {

DDImage::DDImage(DDInterface* d) : display(d)
{
    if (display != nullptr)
        display->AddImage(this);
}

DDImage::~DDImage()
{
    if (display != nullptr)
        display->RemoveImage(this);
}

bool DDImage::Is3D() const
{
    // All four tests are needed: the device draws only into the screen image it was built on, and
    // it exists only after an Init in 3D mode and before Release.
    return display != nullptr && display->is3D && display->GetScreenImage() == this && display->GetD3D() != nullptr;
}

void DDImage::BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                        const Color& color, int32_t drawMode, const Rect& srcRect, bool blend)
{
    if (!Is3D()) {
        MemoryImage::BltMatrix(source, x, y, matrix, clipRect, color, drawMode, srcRect, blend);
        return;
    }
    MemoryImage* texture = dynamic_cast<MemoryImage*>(source);
    TriVertex quad[4];
    // Sources that are not MemoryImages, the screen itself, and quads MatrixQuad rejects are
    // dropped here without any software fallback.
    if (texture == nullptr || texture == this || !MatrixQuad(*texture, x, y, matrix, srcRect, quad))
        return;
    // Strip order top-left, top-right, bottom-left, bottom-right; the device
    // takes y negated, and a vertex colour of 0 takes the tint.
    constexpr int order[4] = {0, 1, 3, 2};
    Vertex3D strip[4];
    for (int i = 0; i < 4; ++i) {
        const TriVertex& corner = quad[order[i]];
        strip[i].x = corner.x;
        strip[i].y = -corner.y;
        strip[i].tu = corner.u;
        strip[i].tv = corner.v;
    }
    // The two triangles of the strip make the quad, already placed, so no offset is added; blend
    // selects bilinear sampling, and wrap is off, so the texture clamps.
    display->GetD3D()->DrawTriangleStrip(texture, nullptr, strip, 2, clipRect, color, drawMode, 0, 0, blend, false);
}

void DDImage::DrawTriangleStrip3D(Image* image, Image* image2, const Vertex3D* vertices, int32_t triangleCount,
                                  const Rect& clipRect, const Color& color, int32_t drawMode, float tx, float ty,
                                  bool blend, bool repeat)
{
    // Unlike BltMatrix, a strip outside 3D mode is simply dropped.
    if (!Is3D())
        return;
    MemoryImage* texture = dynamic_cast<MemoryImage*>(image);
    MemoryImage* texture2 = dynamic_cast<MemoryImage*>(image2);
    // A second image that is not a MemoryImage rejects the whole strip rather than drawing without
    // it, while a null image2 passes on as no second texture.
    if (texture == nullptr || texture == this || texture2 == this || (image2 != nullptr && texture2 == nullptr))
        return;
    display->GetD3D()->DrawTriangleStrip(texture, texture2, vertices, triangleCount, clipRect, color, drawMode, tx,
                                         ty, blend, repeat);
}

void DDImage::Begin3D(const Matrix4& world, const Matrix4& projection, const Matrix4& view)
{
    if (Is3D())
        display->GetD3D()->Begin3D(world, projection, view);
}

void DDImage::End3D()
{
    if (Is3D())
        display->GetD3D()->End3D();
}

void DDImage::FillRect3D(const Rect& rect, const Color& color, int32_t drawMode)
{
    if (Is3D())
        display->GetD3D()->FillRect(rect, color, drawMode);
}

} // namespace Kiva
