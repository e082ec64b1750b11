// Picture held in main memory as 32-bit 0xAARRGGBB pixels (not premultiplied)
// or as an 8-bit palette image, drawn into in software. Needs Image and the
// blend helpers; never touches the display or any platform header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/graphics/AlphaHull.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/PixelFormat.h"

namespace Kiva {

class MemoryImage : public Image {
public:
    static constexpr uint32_t GuardValue = 0x4BEEFADE;
    static constexpr double AlphaHullMargin = 0.25;

    // width * height + 1 words when allocated; the last one holds GuardValue.
    std::vector<uint32_t> bits;
    int32_t bitsChangedCount = 0; // bumped by every change of the pixels
    std::vector<uint32_t> palette;        // 256 entries in the 8-bit form, else empty
    std::vector<uint8_t> paletteIndices;  // width * height in the 8-bit form, else empty
    bool forced = false;   // the alpha flags were set explicitly and are not recomputed
    bool hasTrans = false; // some pixel has alpha 0
    bool hasAlpha = false; // some pixel has alpha strictly between 0 and 255
    bool isVolatile = false;
    bool purgeBits = false;
    bool wantPalette = false;
    std::vector<uint32_t> nativeAlpha; // premultiplied pixels in nativeFormat (or 256 palette entries)
    PixelFormat nativeFormat;
    std::vector<uint8_t> rlAlpha;
    std::vector<uint8_t> rlAdditive;
    std::optional<AlphaHull> alphaHull;
    bool bitsChanged = false; // the alpha flags must be recomputed

    MemoryImage() = default;
    MemoryImage(int32_t w, int32_t h) { Create(w, h); }
    // Copies size, cells, animInfo, flags and every buffer.
    MemoryImage(const MemoryImage& other) = default;
    MemoryImage& operator=(const MemoryImage&) = default;

    // Cached premultiplied pixels: each channel (c * (alpha + 1)) >> 8 moved
    // into the format's channel position; alpha byte kept.
    virtual const uint32_t* GetNativeAlphaData(const PixelFormat& displayFormat);
    // Cached run-length table by alpha class (0, 255, other): each byte is the
    // number of pixels to the end of its run, capped at 255.
    virtual const uint8_t* GetRLAlphaData();
    // Like GetRLAlphaData with the classes "native colour zero" and "not zero".
    virtual const uint8_t* GetRLAdditiveData(const PixelFormat& displayFormat);
    // Cached octagon around the pixels with alpha, AlphaHullMargin texels
    // clear of them: texels outside it have alpha 0.
    const AlphaHull& GetAlphaHull();
    // Frees the 32-bit pixels after building the native data they can be
    // rebuilt from.
    virtual void PurgeBits();
    virtual void DeleteSWBuffers();
    // The software device textures straight from the pixels, so there is no
    // separate texture copy to drop.
    virtual void Delete3DBuffers();
    virtual void DeleteExtraBuffers();
    virtual void ReInit();
    virtual void BitsChanged();
    // Recomputes hasTrans / hasAlpha unless forced.
    virtual void CommitBits();
    virtual void DeleteNativeData();
    virtual void Clear();
    // Copies w * h pixels (ignored when given this image's own array).
    virtual void SetBits(const uint32_t* pixels, int32_t w, int32_t h, bool commit = true);
    // Sets the size; pixels start fully transparent and are allocated on first use.
    virtual void Create(int32_t w, int32_t h);
    // Row-major 32-bit pixels, converting from the 8-bit or native form when
    // needed; null for an empty image.
    virtual uint32_t* GetBits();
    virtual void SetImageMode(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool flag);
    // Converts to the 8-bit form; false (keeping the 32-bit pixels) when there
    // are more than 256 distinct colours.
    virtual bool Palettize();

    const uint32_t* GetBits() const { return const_cast<MemoryImage*>(this)->GetBits(); }
    // The guard word after the last pixel is intact (or no pixels exist).
    bool GuardIntact() const { return bits.empty() || bits.back() == GuardValue; }
    // Destination pixel format of the triangle paths: opaque when both alpha
    // flags were forced off.
    bool IsOpaqueFormat() const { return forced && !hasTrans && !hasAlpha; }

    void FillRect(const Rect& rect, const Color& color, int32_t drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int32_t drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int32_t count, const Color& color, int32_t drawMode,
                                   const uint8_t* coverage, int32_t coverX, int32_t coverY, int32_t coverWidth,
                                   int32_t coverHeight) override;
    void Blt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
             int32_t drawMode) override;
    void BltF(Image* source, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
              int32_t drawMode) override;
    void BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                    int32_t drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                    const Color& color, int32_t drawMode, bool fastStretch) override;
    void BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clipRect, const Color& color,
                   int32_t drawMode, const Rect& srcRect, bool blend) override;
    void BltTrianglesTex(Image* texture, const TriVertex (*triangles)[3], int32_t count, const Rect& clipRect,
                         const Color& color, int32_t drawMode, float tx, float ty, bool blend) override;
    void BltMirror(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                   int32_t drawMode) override;
    void StretchBltMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                          const Color& color, int32_t drawMode, bool fastStretch) override;

protected:
    // 32-bit pixels of this image for reading as a source: the bits, or the
    // palette expanded into scratch. Null for an empty image.
    const uint32_t* ReadPixels(std::vector<uint32_t>& scratch);
    // The corners of srcRect (clipped to src) centred on its middle, through
    // matrix, moved by (x - 0.5, y - 0.5), in the order top-left, top-right,
    // bottom-right, bottom-left, with src's texture coordinates. False when
    // the clipped rectangle is empty.
    static bool MatrixQuad(const MemoryImage& src, float x, float y, const Matrix3& matrix, const Rect& srcRect,
                           TriVertex quad[4]);

private:
    void FreeCaches();
    void BltInternal(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color, int32_t drawMode,
                     bool mirror);
    void StretchInternal(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                         const Color& color, bool fastStretch, bool mirror);
    void DrawTriangles(MemoryImage* texture, const TriVertex* vertices, int32_t polygonSize, int32_t polygonCount,
                       const Rect& clipRect, const Color& color, bool blend, bool vertexColors);
    void BlendPixel(uint32_t& d, uint32_t coverageAlpha, const Color& color);
};

} // namespace Kiva
