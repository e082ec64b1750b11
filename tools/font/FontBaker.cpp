/*
 * Bakes one font face into bitmap sheets and a text descriptor. Bake sorts and deduplicates the
 * sizes. For each size it renders every BakedChars slot the face can draw, and WriteSheet packs
 * those glyphs and stores their positions. Only after that does WriteLayer write the image map,
 * which reads those positions. Kerning pairs, metrics and the optional shadow and outline layers
 * follow per size, with the outline drawn from dilated copies on a sheet of its own.
 */
#include "tools/font/FontBaker.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/TextCodec.h"
#include "engine/imagelib/ImageLib.h"
#include "engine/platform/FontFace.h"

namespace Kiva {

namespace {

constexpr int32_t SheetWidth = 512;
// Padding leaves one empty pixel after each glyph and below each row.
constexpr int32_t Padding = 1;

// One rendered slot; x and y stay zero until WriteSheet places it.
struct BakedGlyph {
    uint8_t c = 0;          // Windows-1251 slot
    char32_t codePoint = 0; // its character
    GlyphBitmap bitmap;
    int32_t x = 0; // place in the sheet
    int32_t y = 0;
};

// Coverage grown by radius pixels in every direction (round pen).
GlyphBitmap Dilate(const GlyphBitmap& in, int32_t radius)
{
    GlyphBitmap out = in;
    // An empty bitmap comes back unchanged, with no growth and no shift.
    if (in.width == 0 || in.height == 0)
        return out;
    out.width = in.width + 2 * radius;
    out.height = in.height + 2 * radius;
    // left moves out by radius and top moves up by radius, since top is measured upward, as ascent
    // - top in WriteLayer shows.
    out.left = in.left - radius;
    out.top = in.top + radius;
    out.coverage.assign(size_t(out.width) * size_t(out.height), 0);
    for (int32_t y = 0; y < out.height; ++y)
        for (int32_t x = 0; x < out.width; ++x) {
            uint8_t best = 0;
            for (int32_t dy = -radius; dy <= radius; ++dy)
                for (int32_t dx = -radius; dx <= radius; ++dx) {
                    // Only offsets inside the circle count. With radius 1 that is the centre and
                    // its four neighbours, so the diagonal pixels are not reached.
                    if (dx * dx + dy * dy > radius * radius)
                        continue;
                    // Output pixel (radius, radius) lies over source pixel (0, 0); the pen samples
                    // around that point.
                    int32_t sx = x - radius + dx;
                    int32_t sy = y - radius + dy;
                    if (sx >= 0 && sy >= 0 && sx < in.width && sy < in.height)
                        best = std::max(best, in.coverage[size_t(sy) * size_t(in.width) + size_t(sx)]);
                }
            out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = best;
        }
    return out;
}

// Places the glyphs in rows of SheetWidth and draws them into one picture.
bool WriteSheet(std::vector<BakedGlyph>& glyphs, const std::string& fileName)
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t rowHeight = 0;
    for (BakedGlyph& g : glyphs) {
        // A glyph that does not fit together with its padding starts a new row. At x 500, a
        // 12-pixel glyph needs 513, which is more than 512, so it wraps.
        if (x + g.bitmap.width + Padding > SheetWidth) {
            x = 0;
            y += rowHeight + Padding;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        x += g.bitmap.width + Padding;
        rowHeight = std::max(rowHeight, g.bitmap.height);
    }
    // The picture is at least one row high, so an empty glyph list still gives a 512 by 1 picture.
    MemoryImage sheet(SheetWidth, std::max(1, y + rowHeight));
    uint32_t* bits = sheet.GetBits();
    // White everywhere so filtered scaling keeps glyph edges white.
    std::fill(bits, bits + size_t(sheet.width) * size_t(sheet.height), 0x00FFFFFFu);
    for (const BakedGlyph& g : glyphs)
        for (int32_t gy = 0; gy < g.bitmap.height; ++gy)
            for (int32_t gx = 0; gx < g.bitmap.width; ++gx) {
                uint32_t a = g.bitmap.coverage[size_t(gy) * size_t(g.bitmap.width) + size_t(gx)];
                // Coverage becomes alpha on white, and the glyph's pixels replace the background.
                bits[size_t(g.y + gy) * size_t(sheet.width) + size_t(g.x + gx)] = (a << 24) | 0x00FFFFFFu;
            }
    sheet.BitsChanged();
    return ImageLib::WritePNG(fileName, sheet);
}

std::string FileNameOnly(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void WriteLayer(std::ostream& out, const std::string& layer, const std::string& image, const std::string& chars,
                const std::vector<BakedGlyph>& glyphs, int32_t ascent)
{
    out << "CreateLayer " << layer << ";\n";
    out << "LayerSetImage " << layer << " '" << image << "';\n";
    out << "LayerSetImageMap " << layer << " " << chars << " (";
    // Rectangles follow the glyph order, which is also the order of the chars Define, so entry i
    // belongs to character i.
    for (size_t i = 0; i < glyphs.size(); ++i)
        out << (i % 8 == 0 ? "\n    " : " ") << "(" << glyphs[i].x << " " << glyphs[i].y << " "
            << glyphs[i].bitmap.width << " " << glyphs[i].bitmap.height << ")";
    out << ");\n";
    out << "LayerSetCharOffsets " << layer << " " << chars << " (";
    for (size_t i = 0; i < glyphs.size(); ++i)
        out << (i % 12 == 0 ? "\n    " : " ") << "(" << glyphs[i].bitmap.left << " "
            << ascent - glyphs[i].bitmap.top << ")";
    out << ");\n";
    out << "LayerSetCharWidths " << layer << " " << chars << " (";
    for (size_t i = 0; i < glyphs.size(); ++i)
        out << (i % 24 == 0 ? "\n    " : " ") << glyphs[i].bitmap.advance;
    out << ");\n";
}

} // namespace

std::vector<uint8_t> FontBaker::BakedChars()
{
    std::vector<uint8_t> chars;
    // 127 is skipped, and of 128 to 255 only the bytes the codec maps to a real character are
    // kept.
    for (int c = 32; c < 127; ++c)
        chars.push_back(uint8_t(c));
    for (int c = 128; c < 256; ++c)
        if (TextCodec::FromCp1251(uint8_t(c)) != TextCodec::ReplacementCharacter)
            chars.push_back(uint8_t(c));
    return chars;
}

std::string FontBaker::QuoteChar(uint8_t slot)
{
    // An apostrophe is wrapped in double quotes and a backslash is doubled; every other slot sits
    // between apostrophes.
    if (slot == '\'')
        return "\"'\"";
    if (slot == '\\')
        return "'\\\\'";
    return "'" + TextCodec::EncodeUtf8(TextCodec::FromCp1251(slot)) + "'";
}

bool FontBaker::Bake(const BakeOptions& options, std::ostream& err)
{
    FontFace face(options.faceFile);
    if (!face.Valid()) {
        err << "cannot open font face " << options.faceFile << "\n";
        return false;
    }
    if (options.sizes.empty() || options.outBase.empty()) {
        err << "no size or no output name\n";
        return false;
    }
    std::vector<int32_t> sizes = options.sizes;
    // Sorting and deduplicating make the point ranges rise with each size, and the smallest size
    // becomes the default point size.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());

    std::ostringstream desc;
    desc << "# Bitmap font baked from " << FileNameOnly(options.faceFile) << "\n";
    desc << "SetDefaultPointSize " << sizes.front() << ";\n";
    int32_t previous = 0;
    for (size_t s = 0; s < sizes.size(); ++s) {
        const int32_t size = sizes[s];
        // Ascent, Descent, LineHeight and Kerning below are read after this call, so they belong
        // to this size.
        if (!face.SetPixelHeight(size)) {
            err << "unusable size " << size << "\n";
            return false;
        }
        std::vector<BakedGlyph> glyphs;
        for (uint8_t c : BakedChars()) {
            BakedGlyph g;
            g.c = c;
            g.codePoint = TextCodec::FromCp1251(c);
            // Slots the face cannot render are dropped, so each size can have a different glyph
            // list and gets its own Define.
            if (face.RenderGlyph(g.codePoint, g.bitmap))
                glyphs.push_back(std::move(g));
        }
        const std::string sizeText = std::to_string(size);
        const std::string layer = "Main" + sizeText;
        const std::string charsName = "Chars" + sizeText;
        const std::string image = FileNameOnly(options.outBase) + "_" + sizeText + ".png";
        // WriteSheet stores each glyph's x and y, which WriteLayer then reads.
        if (!WriteSheet(glyphs, options.outBase + "_" + sizeText + ".png")) {
            err << "cannot write " << options.outBase << "_" << sizeText << ".png\n";
            return false;
        }
        const int32_t ascent = face.Ascent();
        desc << "\n# " << size << " pixels\n";
        desc << "Define " << charsName << " (";
        for (size_t i = 0; i < glyphs.size(); ++i)
            desc << (i % 24 == 0 ? "\n    " : " ") << QuoteChar(glyphs[i].c);
        desc << ");\n";
        WriteLayer(desc, layer, image, charsName, glyphs, ascent);
        std::ostringstream pairs;
        std::ostringstream values;
        size_t pairCount = 0;
        for (const BakedGlyph& a : glyphs)
            for (const BakedGlyph& b : glyphs) {
                // Values are clamped to the range -128 to 127. Every ordered pair is queried, so n
                // glyphs cost n*n calls per size.
                int32_t k = std::clamp(face.Kerning(a.codePoint, b.codePoint), -128, 127);
                if (k == 0 || a.c == '\\' || b.c == '\\' || a.c == '"' || b.c == '"')
                    continue; // such pairs hardly kern and would need escapes
                // A pair containing an apostrophe goes in double quotes, which is possible because
                // pairs with a double quote were skipped above.
                const bool apostrophe = a.c == '\'' || b.c == '\'';
                const char quote = apostrophe ? '"' : '\'';
                pairs << (pairCount % 16 == 0 ? "\n    " : " ") << quote << TextCodec::EncodeUtf8(a.codePoint)
                      << TextCodec::EncodeUtf8(b.codePoint) << quote;
                // Pairs and values are written in the same order, so the i-th value belongs to the
                // i-th pair.
                values << (pairCount % 16 == 0 ? "\n    " : " ") << k;
                ++pairCount;
            }
        // Size rules and metrics shared by every layer of this size.
        auto writeMetrics = [&](const std::string& name) {
            desc << "LayerSetPointSize " << name << " " << size << ";\n";
            // Each layer covers the point sizes above the previous size up to its own, and the
            // largest size is left open as -1. Sizes 12, 16 and 24 give 1 to 12, 13 to 16, and 17
            // to -1.
            desc << "LayerPointRange " << name << " " << previous + 1 << " " << (s + 1 == sizes.size() ? -1 : size)
                 << ";\n";
            desc << "LayerSetAscent " << name << " " << ascent << ";\n";
            // With ascent 22, Descent() 6 and LineHeight() 30, the height is 28 and the spacing
            // offset is 2.
            desc << "LayerSetHeight " << name << " " << ascent + face.Descent() << ";\n";
            desc << "LayerSetLineSpacingOffset " << name << " " << face.LineHeight() - ascent - face.Descent()
                 << ";\n";
            if (pairCount > 0)
                desc << "LayerSetKerningPairs " << name << " (" << pairs.str() << ")\n    (" << values.str()
                     << ");\n";
        };
        writeMetrics(layer);
        if (options.shadow) {
            // The shift grows with size: 12 pixels give 0, which is raised to 1, and 40 pixels
            // give 2.
            const int32_t shift = std::max(1, size / 16);
            desc << "CreateLayerFrom Shadow" << sizeText << " " << layer << ";\n";
            desc << "LayerSetOffset Shadow" << sizeText << " (" << shift << " " << shift << ");\n";
            desc << "LayerSetColorMult Shadow" << sizeText << " (0 0 0 0.6);\n";
            // Base orders put the shadow at -1 and the outline at -2, both below the main layer.
            desc << "LayerSetBaseOrder Shadow" << sizeText << " -1;\n";
        }
        if (options.outline > 0) {
            // These are copies, so the main glyph positions already written stay as they are, and
            // WriteSheet places the grown glyphs afresh.
            std::vector<BakedGlyph> grown = glyphs;
            for (BakedGlyph& g : grown)
                g.bitmap = Dilate(g.bitmap, options.outline);
            const std::string outlineFile = FileNameOnly(options.outBase) + "_" + sizeText + "_outline.png";
            if (!WriteSheet(grown, options.outBase + "_" + sizeText + "_outline.png")) {
                err << "cannot write " << outlineFile << "\n";
                return false;
            }
            const std::string outlineLayer = "Outline" + sizeText;
            WriteLayer(desc, outlineLayer, outlineFile, charsName, grown, ascent);
            writeMetrics(outlineLayer);
            desc << "LayerSetColorMult " << outlineLayer << " 0xFF000000;\n";
            desc << "LayerSetBaseOrder " << outlineLayer << " -2;\n";
        }
        // The next size's point range starts just above this size.
        previous = size;
    }
    // Binary mode keeps the newline ends exactly as written. If this write fails, the sheets
    // already written stay without a descriptor.
    std::ofstream file(options.outBase + ".txt", std::ios::binary);
    file << desc.str();
    if (!file) {
        err << "cannot write " << options.outBase << ".txt\n";
        return false;
    }
    return true;
}

} // namespace Kiva
