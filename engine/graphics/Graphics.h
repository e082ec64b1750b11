// Drawing context: a destination image plus translation, clipping, colour,
// font and draw mode, with a stack of saved states; lays out coloured text.
// Needs Image and Font; never owns the image or the font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/Color.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Matrix3.h"
#include "engine/graphics/Matrix4.h"
#include "engine/graphics/PointF.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/Transform.h"
#include "engine/graphics/Vertex3D.h"

namespace Kiva {

// The copyable part of a drawing context.
class GraphicsState {
public:
    Image* destination = nullptr; // never owned
    float translateX = 0;
    float translateY = 0;
    float scaleX = 1; // used only by DrawImage with a source rectangle
    float scaleY = 1;
    float scaleOriginX = 0; // destination point the scaling is done about
    float scaleOriginY = 0;
    Rect clipRect;
    Color color{0, 0, 0, 255};
    Font* font = nullptr; // never owned
    int32_t drawMode = 0; // 0 normal, 1 additive
    bool colorizeImages = false;
    bool fastStretch = false;
    bool writeColoredString = true;
    bool linearBlend = false;
    bool is3D = false;
};

class Graphics : public GraphicsState {
public:
    // A null image draws into an empty process-wide image (measuring only).
    explicit Graphics(Image* image = nullptr);
    // Copies the other's current state; the state stack starts empty.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;

    // New heap copy of this context; the caller owns it.
    Graphics* Create() const;
    void PushState();
    void PopState();

    void SetFont(Font* f) { font = f; }
    Font* GetFont() const { return font; }
    void SetColor(const Color& c) { color = c; }
    const Color& GetColor() const { return color; }
    void SetColorArgb(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) { color = {red, green, blue, alpha}; }
    void SetDrawMode(int32_t mode) { drawMode = mode; }
    int32_t GetDrawMode() const { return drawMode; }
    void SetColorizeImages(bool on) { colorizeImages = on; }
    bool GetColorizeImages() const { return colorizeImages; }
    void SetFastStretch(bool on) { fastStretch = on; }
    void SetLinearBlend(bool on) { linearBlend = on; }
    void SetWriteColoredString(bool on) { writeColoredString = on; }
    void SetScale(float sx, float sy, float originX, float originY);
    void Set3D(bool on) { is3D = on; }
    bool Get3D() const { return is3D; }

    void Translate(int32_t x, int32_t y);
    void ClearClipRect();
    // Only ever shrinks the clip rectangle.
    void ClipRect(int32_t x, int32_t y, int32_t w, int32_t h);

    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void ClearRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // Outline covering (w + 1) x (h + 1) pixels.
    void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void DrawLineAA(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Filled polygon (even-odd rule, pixel centres at integer coordinates).
    void PolyFill(const Point* points, int32_t count);

    void DrawImage(Image* image, int32_t x, int32_t y);
    void DrawImage(Image* image, int32_t x, int32_t y, const Rect& src);
    void DrawImage(Image* image, const Rect& destRect, const Rect& src);
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(Image* image, float x, float y, const Rect& src);
    void DrawImageMirror(Image* image, int32_t x, int32_t y, const Rect& src);
    void DrawImageMirror(Image* image, const Rect& destRect, const Rect& src, bool mirror);
    void DrawImageRotated(Image* image, int32_t x, int32_t y, double angle, int32_t centerX, int32_t centerY,
                          const Rect* src = nullptr);
    // angle in radians; the centre is relative to the image's drawn top-left.
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                           const Rect* src = nullptr);
    void DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& src, float x, float y);
    void DrawImageTransform(Image* image, Transform& transform, float x, float y);
    void DrawImageTransformF(Image* image, Transform& transform, float x, float y);
    // Nine-part scalable box.
    void DrawImageBox(Image* image, const Rect& destRect);
    void DrawImageBox(Image* image, const Rect& destRect, const Rect& src);

    void DrawImageCel(Image* image, int32_t x, int32_t y, int32_t cel);
    void DrawImageCel(Image* image, int32_t x, int32_t y, int32_t column, int32_t row);
    void DrawImageCelF(Image* image, float x, float y, int32_t column, int32_t row, bool mirror);
    void DrawImageCelTransform(Image* image, float x, float y, int32_t column, int32_t row, Transform& transform);

    void DrawString(const std::string& text, int32_t x, int32_t y);
    // One line of UTF-8 text with "^RRGGBB?" colour codes (the code and the
    // character after it are characters, not bytes); offset and length are
    // byte positions and should fall on character boundaries. Returns the
    // line's width in pixels.
    int32_t WriteString(const std::string& text, int32_t x, int32_t y, int32_t width = -1,
                        int32_t justification = -1, bool draw = true, int32_t offset = 0, int32_t length = -1,
                        int32_t oldColor = -1);
    // Word-wrapped block of UTF-8 text; returns its height. Lines break
    // between characters, never inside one; maxChars counts characters
    // (colour codes included), not bytes, and -1 draws all. The pointers may
    // be null.
    int32_t WriteWordWrapped(const Rect& rect, const std::string& text, int32_t lineSpacing = -1,
                             int32_t justification = -1, int32_t* maxWidthOut = nullptr, int32_t maxChars = -1,
                             int32_t* lastWidthInOut = nullptr);

    // 3D drawing; draws only when the destination is the screen in 3D mode.
    // Quads are top-left, top-right, bottom-right, bottom-left.
    void DrawQuad3DCel(Image* image, const PointF quad[4], int32_t column, int32_t row);
    void DrawQuad3DFraction(Image* image, const PointF quad[4], float t);
    void DrawQuad3DScroll(Image* image, const PointF quad[4], float offsetU, float offsetV);
    void DrawQuad3DTwoTextures(Image* image, Image* image2, const PointF quad[4], float left, float top, float right,
                               float bottom);
    void DrawTriangleStripTex(Image* image, const Vertex3D* vertices, int32_t triangleCount);
    void DrawTriangleStripTexRepeat(Image* image, const Vertex3D* vertices, int32_t triangleCount);
    void DrawTriangleStripTwoTextures(Image* image, const Vertex3D* vertices, int32_t triangleCount, Image* image2);
    void Begin3D(const Matrix4& world, const Matrix4& projection, const Matrix4& view);
    void End3D();
    void FillRect3D(int32_t x, int32_t y, int32_t w, int32_t h);

private:
    Rect Translated(int32_t x, int32_t y, int32_t w, int32_t h) const;
    const Color& Tint() const;
    void TransformedImage(Image* image, Transform& transform, float x, float y, const Rect& src, bool useFloat);
    // Strip order bottom-left, top-left, bottom-right, top-right at z = 1.
    static void QuadVertices(const PointF corners[4], Vertex3D out[4]);

    std::vector<GraphicsState> stateStack;
};

} // namespace Kiva
