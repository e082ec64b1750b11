/*
 * Wraps one FreeType face behind Impl so no library type appears in the header. Each FontFace owns
 * its own library instance. A failure in the constructor leaves face null, and every query then
 * returns 0 or false. The size comes from SetPixelHeight, and the metrics, glyphs and kerning read
 * afterwards are for that size.
 */
#include "engine/platform/FontFace.h"

#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Kiva {

struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

FontFace::FontFace(const std::string& fileName) : impl(std::make_unique<Impl>())
{
    if (FT_Init_FreeType(&impl->library) != 0) {
        impl->library = nullptr;
        return;
    }
    if (FT_New_Face(impl->library, fileName.c_str(), 0, &impl->face) != 0)
        impl->face = nullptr;
}

FontFace::~FontFace()
{
    // The face is freed before the library that owns it.
    if (impl->face != nullptr)
        FT_Done_Face(impl->face);
    if (impl->library != nullptr)
        FT_Done_FreeType(impl->library);
}

bool FontFace::Valid() const
{
    return impl->face != nullptr;
}

bool FontFace::SetPixelHeight(int32_t pixels)
{
    // Width 0 tells FreeType to use the same value as the height.
    return Valid() && pixels > 0 && pixels <= 4096 && FT_Set_Pixel_Sizes(impl->face, 0, FT_UInt(pixels)) == 0;
}

int32_t FontFace::Ascent() const
{
    // Metrics are 26.6 fixed point; adding 63 before shifting rounds up, so 1000 (15.625 px) gives
    // 16.
    return Valid() ? int32_t((impl->face->size->metrics.ascender + 63) >> 6) : 0;
}

int32_t FontFace::Descent() const
{
    // The descender is negative in FreeType, so it is negated first.
    return Valid() ? int32_t((-impl->face->size->metrics.descender + 63) >> 6) : 0;
}

int32_t FontFace::LineHeight() const
{
    return Valid() ? int32_t((impl->face->size->metrics.height + 63) >> 6) : 0;
}

bool FontFace::HasGlyph(uint32_t codePoint) const
{
    return Valid() && FT_Get_Char_Index(impl->face, codePoint) != 0;
}

bool FontFace::RenderGlyph(uint32_t codePoint, GlyphBitmap& out)
{
    out = GlyphBitmap();
    if (!Valid())
        return false;
    FT_UInt index = FT_Get_Char_Index(impl->face, codePoint);
    if (index == 0 || FT_Load_Glyph(impl->face, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(impl->face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    FT_GlyphSlot slot = impl->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = int32_t(bitmap.width);
    out.height = int32_t(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // Rounded to the nearest pixel: the 26.6 value 96 (1.5 px) gives (96 + 32) >> 6 = 2.
    out.advance = int32_t((slot->advance.x + 32) >> 6);
    out.coverage.resize(size_t(out.width) * size_t(out.height));
    for (int32_t y = 0; y < out.height; ++y) {
        // Rows are stepped by pitch, which may exceed width, so the copy drops any row padding.
        const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        for (int32_t x = 0; x < out.width; ++x)
            out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = row[x];
    }
    return true;
}

int32_t FontFace::Kerning(uint32_t left, uint32_t right) const
{
    if (!Valid() || !FT_HAS_KERNING(impl->face))
        return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(impl->face, FT_Get_Char_Index(impl->face, left), FT_Get_Char_Index(impl->face, right),
                       FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    return int32_t(std::lround(double(delta.x) / 64.0));
}

} // namespace Kiva
