/*
 * Copying for the Image base class, plus its default drawing operations. Both copy paths take the
 * drawn flag, path and size, then call CopyAttributes for the cell grid and animation description.
 * Nearly every drawing operation here does nothing. DrawRect and FillScanLines are made from
 * FillRect calls, so a subclass that overrides only FillRect gets both of them as well.
 */
#include "engine/graphics/Image.h"

namespace Kiva {

Image::Image(const Image& other)
    : drawn(other.drawn), filePath(other.filePath), width(other.width), height(other.height)
{
    CopyAttributes(other);
}

Image& Image::operator=(const Image& other)
{
    if (this != &other) {
        drawn = other.drawn;
        filePath = other.filePath;
        width = other.width;
        height = other.height;
        CopyAttributes(other);
    }
    return *this;
}

void Image::CopyAttributes(const Image& from)
{
    numRows = from.numRows;
    numCols = from.numCols;
    // A fresh AnimInfo is made so that each image owns its own copy. A null source leaves this
    // image with null.
    animInfo = from.animInfo ? std::make_unique<AnimInfo>(*from.animInfo) : nullptr;
}

bool Image::FillPolygon3D(const Point*, int32_t, const Rect*, const Color&, int32_t, int32_t, int32_t)
{
    // Returning false reports that the polygon was not handled.
    return false;
}

void Image::FillRect(const Rect&, const Color&, int32_t) {}

void Image::DrawRect(const Rect& r, const Color& color, int32_t drawMode)
{
    // Example with r = {10, 20, 4, 3}: the top row runs at y 20 and the bottom row at y 23, each
    // over x 10..14. The sides sit at x 10 and x 14 and cover only y 21..22, so no corner pixel is
    // filled twice. With height 0 the two rows coincide and the side fills get height -1.
    FillRect({r.x, r.y, r.width + 1, 1}, color, drawMode);
    FillRect({r.x, r.y + r.height, r.width + 1, 1}, color, drawMode);
    FillRect({r.x, r.y + 1, 1, r.height - 1}, color, drawMode);
    FillRect({r.x + r.width, r.y + 1, 1, r.height - 1}, color, drawMode);
}

void Image::ClearRect(const Rect&) {}
void Image::DrawLine(double, double, double, double, const Color&, int32_t) {}
void Image::DrawLineAA(double, double, double, double, const Color&, int32_t) {}

void Image::FillScanLines(const Span* spans, int32_t count, const Color& color, int32_t drawMode)
{
    // A null spans pointer draws nothing.
    for (int32_t i = 0; spans != nullptr && i < count; ++i)
        FillRect({spans[i].x, spans[i].y, spans[i].width, 1}, color, drawMode);
}

void Image::FillScanLinesWithCoverage(const Span*, int32_t, const Color&, int32_t, const uint8_t*, int32_t, int32_t,
                                      int32_t, int32_t)
{
}

// The base class has no pixels to blit into, so these are empty and subclasses override them.
void Image::Blt(Image*, int32_t, int32_t, const Rect&, const Color&, int32_t) {}
void Image::BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int32_t) {}
void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int32_t, double, float, float) {}
void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int32_t, bool) {}
void Image::BltMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int32_t, const Rect&, bool) {}
void Image::BltTrianglesTex(Image*, const TriVertex (*)[3], int32_t, const Rect&, const Color&, int32_t, float, float,
                            bool)
{
}
void Image::BltMirror(Image*, int32_t, int32_t, const Rect&, const Color&, int32_t) {}
void Image::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int32_t, bool) {}
void Image::DrawTriangleStrip3D(Image*, Image*, const Vertex3D*, int32_t, const Rect&, const Color&, int32_t, float,
                                float, bool, bool)
{
}
void Image::Begin3D(const Matrix4&, const Matrix4&, const Matrix4&) {}
void Image::End3D() {}
void Image::FillRect3D(const Rect&, const Color&, int32_t) {}

} // namespace Kiva
