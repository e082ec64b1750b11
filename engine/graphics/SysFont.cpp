/*
 * Renders text through one platform font face per font object: the constructor turns points into a
 * pixel height, finds a face file and opens it, and copies open that file again. StringWidth and
 * DrawString both walk the text as TextCodec code points, adding glyph advances and pair kerning.
 * DrawString stamps glyph coverage into byte buffers, folds the optional black shadow under the
 * text into ARGB pixels of a temporary image, and draws that image with its baseline at y.
 */
#include "engine/graphics/SysFont.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/TextCodec.h"
#include "engine/platform/FontFace.h"
#include "engine/platform/FontMatcher.h"

namespace Kiva {

SysFont::SysFont(const std::string& face, int32_t points, bool isBold, bool isItalic, bool isUnderline)
    : faceName(face), pointSize(points), bold(isBold), italic(isItalic), underline(isUnderline)
{
    // Rounded like a 64-bit multiply and divide.
    pixelHeight = int32_t((int64_t(points) * 96 + 36) / 72);
    faceFile = FontMatcher::FindFile(faceName, bold, italic);
    Open();
}

SysFont::SysFont(const SysFont& other)
    : Font(other),
      faceName(other.faceName),
      pointSize(other.pointSize),
      pixelHeight(other.pixelHeight),
      bold(other.bold),
      italic(other.italic),
      underline(other.underline),
      shadow(other.shadow),
      simulateBold(other.simulateBold),
      faceFile(other.faceFile)
{
    // The face is not shared: Open loads a new one from the same file, so each copy owns its own.
    Open();
}

SysFont::~SysFont() = default;

void SysFont::Open()
{
    fontFace = std::make_unique<FontFace>(faceFile);
    // When the size cannot be set, ascent and height become 0, which DrawString treats as nothing
    // to draw.
    if (!fontFace->SetPixelHeight(pixelHeight)) {
        ascent = height = 0;
        return;
    }
    ascent = fontFace->Ascent();
    height = ascent + fontFace->Descent();
}

Font* SysFont::Duplicate()
{
    return new SysFont(*this);
}

std::u32string SysFont::CodePoints(const std::string& text)
{
    std::u32string codePoints;
    codePoints.reserve(text.size());
    for (size_t at = 0; at < text.size();)
        codePoints += TextCodec::NextChar(text, at);
    return codePoints;
}

int32_t SysFont::StringWidth(const std::string& text)
{
    const std::u32string codePoints = CodePoints(text);
    int64_t width = 0;
    for (size_t i = 0; i < codePoints.size(); ++i) {
        GlyphBitmap glyph;
        if (fontFace->RenderGlyph(codePoints[i], glyph))
            width += glyph.advance;
        // Kerning is added for every adjacent pair, even when a glyph failed to render; the sum is
        // kept in 64 bits and clamped to 0..INT32_MAX because negative kerning can pull it below
        // zero.
        if (i > 0)
            width += fontFace->Kerning(codePoints[i - 1], codePoints[i]);
    }
    return int32_t(std::clamp<int64_t>(width, 0, INT32_MAX));
}

void SysFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                         const Rect& /*clipRect*/)
{
    if (!fontFace->Valid() || text.empty() || height <= 0)
        return;
    // One extra column each for the shadow offset and the bold restamp, on top of two spare
    // columns.
    const int32_t extra = (shadow ? 1 : 0) + (simulateBold ? 1 : 0);
    const int32_t w = StringWidth(text) + extra + 2;
    const int32_t h = height + (shadow ? 1 : 0);
    if (w <= 0 || int64_t(w) * h > (int64_t(1) << 24))
        return;
    // Coverage of the text and of its shadow, baseline at row ascent.
    std::vector<uint8_t> ink(size_t(w) * size_t(h), 0);
    std::vector<uint8_t> shade(ink.size(), 0);
    const std::u32string codePoints = CodePoints(text);
    auto stamp = [&](std::vector<uint8_t>& into, int32_t dx, int32_t dy) {
        int32_t pen = dx;
        for (size_t i = 0; i < codePoints.size(); ++i) {
            if (i > 0)
                pen += fontFace->Kerning(codePoints[i - 1], codePoints[i]);
            GlyphBitmap glyph;
            if (!fontFace->RenderGlyph(codePoints[i], glyph))
                continue;
            for (int32_t gy = 0; gy < glyph.height; ++gy)
                for (int32_t gx = 0; gx < glyph.width; ++gx) {
                    int32_t px = pen + glyph.left + gx;
                    // The baseline lies on row ascent, so a glyph's top bearing lifts it above
                    // that row; pixels outside the buffer are dropped.
                    int32_t py = ascent - glyph.top + gy + dy;
                    if (px < 0 || py < 0 || px >= w || py >= h)
                        continue;
                    uint8_t& d = into[size_t(py) * size_t(w) + size_t(px)];
                    // Taking the maximum keeps overlapping glyphs and the bold restamp from adding
                    // up past full coverage.
                    d = std::max(d, glyph.coverage[size_t(gy) * size_t(glyph.width) + size_t(gx)]);
                }
            pen += glyph.advance;
        }
        if (underline) {
            int32_t row = ascent + 1 + dy;
            // The underline is one row below the baseline and runs from the pass's offset to where
            // the pen stopped, cut at the buffer width.
            for (int32_t px = dx; px < std::min(w, pen) && row < h; ++px)
                into[size_t(row) * size_t(w) + size_t(px)] = 255;
        }
    };
    auto pass = [&](std::vector<uint8_t>& into, int32_t dx, int32_t dy) {
        stamp(into, dx, dy);
        if (simulateBold)
            stamp(into, dx + 1, dy);
    };
    if (shadow)
        pass(shade, 1, 1);
    pass(ink, 0, 0);

    MemoryImage image(w, h);
    uint32_t* bits = image.GetBits();
    for (size_t i = 0; i < ink.size(); ++i) {
        // The text over its black shadow.
        int32_t t = ink[i];
        int32_t s = shade[i];
        // Text alpha t over shadow alpha s; colour is then divided by outA because the shadow adds
        // only black. For example, t = 128 over s = 255 gives outA = 255, and a red of 255 becomes
        // 128.
        int32_t outA = t + s * (255 - t) / 255;
        if (outA == 0) {
            bits[i] = 0;
            continue;
        }
        auto channel = [&](int32_t c) { return uint32_t(std::clamp(c, 0, 255) * t / outA); };
        uint32_t alpha = uint32_t(outA * std::clamp(color.alpha, 0, 255) / 255);
        bits[i] = (alpha << 24) | (channel(color.red) << 16) | (channel(color.green) << 8) | channel(color.blue);
    }
    image.BitsChanged();
    // The text colour is already in the pixels, so colorizing is switched off for this one draw
    // and the caller's setting is restored afterwards.
    const bool savedColorize = g->GetColorizeImages();
    g->SetColorizeImages(false);
    // Shifting up by ascent puts the caller's y on the baseline.
    g->DrawImage(&image, x, y - ascent);
    g->SetColorizeImages(savedColorize);
}

} // namespace Kiva
