// Test helper: a scratch folder with small glyph pictures and descriptor
// files for the font tests. Needs ImageLib to write PNG files; test code only.
#pragma once

#include <cstdint>
#include <string>

namespace Kiva::Test {

class FontTestFiles {
public:
    FontTestFiles();
    ~FontTestFiles();
    FontTestFiles(const FontTestFiles&) = delete;
    FontTestFiles& operator=(const FontTestFiles&) = delete;

    // Full path of name inside the scratch folder.
    std::string Path(const std::string& name) const;
    void WriteText(const std::string& name, const std::string& text) const;
    // A width x height PNG: glyph cells of cellWidth pixels, cell i filled
    // with an opaque white block whose height is cell-dependent, so scaled
    // and unscaled glyphs are told apart.
    void WriteGlyphStrip(const std::string& name, int32_t cellWidth, int32_t cellCount, int32_t height) const;

private:
    std::string folder;
};

} // namespace Kiva::Test
