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
    return display != nullptr && display->is3D && display->GetScreenImage() == this && display->GetD3D() != nullptr;
}

void DDImage::DrawTriangleStrip3D(Image* image, Image* image2, const Vertex3D* vertices, int32_t triangleCount,
                                  const Rect& clipRect, const Color& color, int32_t drawMode, float tx, float ty,
                                  bool blend, bool repeat)
{
    if (!Is3D())
        return;
    MemoryImage* texture = dynamic_cast<MemoryImage*>(image);
    MemoryImage* texture2 = dynamic_cast<MemoryImage*>(image2);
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
