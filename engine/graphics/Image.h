// Base of every picture: size, animation cell grid and description, and the
// virtual drawing operations the drawing context calls. Needs only value
// types; the base draws nothing (MemoryImage draws in software).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/AnimInfo.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Matrix3.h"
#include "engine/graphics/Matrix4.h"
#include "engine/graphics/Point.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/Span.h"
#include "engine/graphics/TriVertex.h"
#include "engine/graphics/Vertex3D.h"

namespace Kiva {

class Image {
public:
    bool drawn = false; // set whenever the image is the source of a drawing operation
    std::string filePath;
    int32_t width = 0;
    int32_t height = 0;
    int32_t numRows = 1;
    int32_t numCols = 1;
    std::unique_ptr<AnimInfo> animInfo; // present only for animated images

    Image() = default;
    // Copies size, path and the cell description (animInfo deeply).
    Image(const Image& other);
    Image& operator=(const Image& other);
    virtual ~Image() = default;

    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    // numRows, numCols and a deep copy of animInfo.
    void CopyAttributes(const Image& from);
    // Cell grid: width / numCols by height / numRows.
    int32_t GetCelWidth() const { return numCols > 0 ? width / numCols : 0; }
    int32_t GetCelHeight() const { return numRows > 0 ? height / numRows : 0; }
    // True when the 3D strip operations draw (the screen in 3D mode).
    virtual bool Is3D() const { return false; }

    // Returns false when not handled (the caller then fills in software).
    virtual bool FillPolygon3D(const Point* points, int32_t count, const Rect* clipRect, const Color& color,
                               int32_t drawMode, int32_t tx, int32_t ty);
    virtual void FillRect(const Rect& rect, const Color& color, int32_t drawMode);
    // Outline over (w + 1) x (h + 1) pixels as four fills.
    virtual void DrawRect(const Rect& rect, const Color& color, int32_t drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode);
    virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode);
    // One FillRect of height 1 per span.
    virtual void FillScanLines(const Span* spans, int32_t count, const Color& color, int32_t drawMode);
    virtual void FillScanLinesWithCoverage(const Span* spans, int32_t count, const Color& color, int32_t drawMode,
                                           const uint8_t* coverage, int32_t coverX, int32_t coverY,
                                           int32_t coverWidth, int32_t coverHeight);
    virtual void Blt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color, int32_t drawMode);
    virtual void BltF(Image* source, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                      int32_t drawMode);
    // angle in radians; the centre is relative to (x, y).
    virtual void BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clipRect,
                            const Color& color, int32_t drawMode, double angle, float centerX, float centerY);
    virtual void StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                            const Color& color, int32_t drawMode, bool fastStretch);
    virtual void BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clipRect,
                           const Color& color, int32_t drawMode, const Rect& srcRect, bool blend);
    virtual void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int32_t count, const Rect& clipRect,
                                 const Color& color, int32_t drawMode, float tx, float ty, bool blend);
    virtual void BltMirror(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                           int32_t drawMode);
    virtual void StretchBltMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                  const Color& color, int32_t drawMode, bool fastStretch);

    // 3D operations; they draw only on the screen in 3D mode. Vertices are a
    // triangle strip (triangle i uses vertices i, i + 1, i + 2). image2 may be
    // null; repeat selects wrapping texture addressing instead of clamping.
    virtual void DrawTriangleStrip3D(Image* image, Image* image2, const Vertex3D* vertices, int32_t triangleCount,
                                     const Rect& clipRect, const Color& color, int32_t drawMode, float tx, float ty,
                                     bool blend, bool repeat);
    virtual void Begin3D(const Matrix4& world, const Matrix4& projection, const Matrix4& view);
    virtual void End3D();
    virtual void FillRect3D(const Rect& rect, const Color& color, int32_t drawMode);
};

} // namespace Kiva
