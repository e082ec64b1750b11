// A Font over an installed scalable face found by name (the closest one stands
// in for a missing face): antialiased UTF-8 text rendered by code point off
// screen into an image with alpha, with optional shadow and simulated bold.
// Needs the platform's face renderer and matcher; must not keep the destination.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/Font.h"

namespace Kiva {

class FontFace;

class SysFont : public Font {
public:
    std::string faceName;
    int32_t pointSize = 0;
    int32_t pixelHeight = 0; // em height in pixels: pointSize at 96 pixels per inch
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool shadow = false;       // black copy one pixel right and down
    bool simulateBold = false; // every pass drawn again one pixel to the right
    std::string faceFile;      // the installed face used; empty when none was found

    SysFont(const std::string& face, int32_t points, bool isBold = false, bool isItalic = false,
            bool isUnderline = false);
    SysFont(const SysFont& other);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    int32_t StringWidth(const std::string& text) override;
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                    const Rect& clipRect) override;
    Font* Duplicate() override;

private:
    void Open();
    // The text's characters; a byte that is not UTF-8 reads as Windows-1251.
    static std::u32string CodePoints(const std::string& text);
    std::unique_ptr<FontFace> fontFace;
};

} // namespace Kiva
