// Bakes a scalable font face into a bitmap font: one glyph picture per size
// (PNG, white glyphs with coverage as alpha) plus a descriptor in the font
// descriptor language, with kerning pairs and optional outline or shadow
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
    // The characters baked: printable ASCII and the upper half of Latin-1,
    // where the face has glyphs.
    static std::vector<uint8_t> BakedChars();
    // Writes the files; false (reason on err) when the face does not open, a
    // size is unusable or a file cannot be written.
    static bool Bake(const BakeOptions& options, std::ostream& err);
    // The character as a quoted token of the descriptor language.
    static std::string QuoteChar(char c);
};

} // namespace Kiva
