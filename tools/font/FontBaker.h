// Bakes a scalable font face into a bitmap font: one glyph picture per size
// (PNG, white glyphs with coverage as alpha) plus a UTF-8 descriptor with the
// glyphs at Windows-1251 slots, kerning pairs and optional outline or shadow
// layers. Needs the font face renderer and the PNG writer; writes only the
// files under the output base it is given.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Kiva {

struct BakeOptions {
    std::string faceFile;
    std::vector<int32_t> sizes; // pixel heights of the em square, one layer each
    std::string outBase;        // OUTBASE.txt and OUTBASE_SIZE*.png are written
    int32_t outline = 0;        // outline width in pixels; 0 for none
    bool shadow = false;        // a soft shadow layer below the glyphs
};

class FontBaker {
public:
    // The glyph slots baked: the Windows-1251 bytes 32 to 126 and 128 to 255
    // that stand for a character (0x98 has none). Each is rendered from its
    // Unicode character where the face has a glyph for it.
    static std::vector<uint8_t> BakedChars();
    // Writes the files; false (reason on err) when the face does not open, a
    // size is unusable or a file cannot be written.
    static bool Bake(const BakeOptions& options, std::ostream& err);
    // The character of a slot as a quoted token of the descriptor language,
    // in UTF-8.
    static std::string QuoteChar(uint8_t slot);
};

} // namespace Kiva
