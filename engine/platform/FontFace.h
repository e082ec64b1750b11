// A scalable font face file rendered to 8-bit coverage glyphs, with metrics
// and kerning in pixels. Needs the font engine library; must not know about
// images or the drawing context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiva {

struct GlyphBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;    // from the pen to the bitmap's left edge
    int32_t top = 0;     // from the baseline up to the bitmap's top row
    int32_t advance = 0; // pen advance in whole pixels
    std::vector<uint8_t> coverage; // width x height, rows top to bottom, 0..255
};

class FontFace {
public:
    // Opens the face in fileName; Valid() tells whether it opened.
    explicit FontFace(const std::string& fileName);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Valid() const;
    // Selects the size as a pixel height of the em square; false on failure.
    bool SetPixelHeight(int32_t pixels);
    // Line metrics at the current size, in pixels.
    int32_t Ascent() const;
    int32_t Descent() const; // positive, below the baseline
    int32_t LineHeight() const;
    bool HasGlyph(uint32_t codePoint) const;
    // Renders one character with antialiasing; false when it has no glyph.
    bool RenderGlyph(uint32_t codePoint, GlyphBitmap& out);
    // Extra pen movement between left and right, in whole pixels.
    int32_t Kerning(uint32_t left, uint32_t right) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Kiva
