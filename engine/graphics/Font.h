// Abstract font through which the drawing context measures and draws UTF-8
// text (single characters as code points). Needs Graphics only by pointer;
// implementations live elsewhere and must not depend on a destination image.
#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/Color.h"
#include "engine/graphics/Rect.h"
#include "engine/graphics/TextCodec.h"

namespace Kiva {

class Graphics;

class Font {
public:
    int32_t ascent = 0;
    int32_t ascentPadding = 0;
    int32_t height = 0;
    int32_t lineSpacingOffset = 0;

    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
    virtual ~Font() = default;

    virtual int32_t GetAscent() { return ascent; }
    virtual int32_t GetAscentPadding() { return ascentPadding; }
    virtual int32_t GetDescent() { return height - ascent; }
    virtual int32_t GetHeight() { return height; }
    virtual int32_t GetLineSpacingOffset() { return lineSpacingOffset; }
    virtual int32_t GetLineSpacing() { return height + lineSpacingOffset; }
    // Width in pixels of the UTF-8 text.
    virtual int32_t StringWidth(const std::string&) { return 0; }
    // Width of one character, given by its code point.
    virtual int32_t CharWidth(char32_t c) { return StringWidth(TextCodec::EncodeUtf8(c)); }
    // Width of c following previousChar (0 = none).
    virtual int32_t CharWidthKern(char32_t c, char32_t /*previousChar*/) { return CharWidth(c); }
    // Draws the UTF-8 text with the baseline at y; x and y are not yet
    // translated by g.
    virtual void DrawString(Graphics* /*g*/, int32_t /*x*/, int32_t /*y*/, const std::string& /*text*/,
                            const Color& /*color*/, const Rect& /*clipRect*/)
    {
    }
    // Independent copy; the caller owns it.
    virtual Font* Duplicate() = 0;
};

} // namespace Kiva
