// The bitmap font through which game text is measured and drawn: picks the
// active layers of a shared FontData by point size, scale and tags, scales
// their glyphs when needed and draws all layers' glyphs sorted by order.
// Needs FontData and Graphics; must not change the FontData.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/font/ActiveFontLayer.h"
#include "engine/font/FontData.h"
#include "engine/graphics/Font.h"

namespace Kiva {

class ImageFont : public Font {
public:
    std::shared_ptr<FontData> fontData; // shared by every copy
    int32_t pointSize = 0;
    std::vector<std::string> tags; // upper case
    bool activeListValid = false;
    std::vector<ActiveFontLayer> activeLayers;
    double scale = 1.0;
    bool forceWhite = false; // scaled glyph images become white (alpha kept)

    // Loads descriptorFile into new font data; errors go to display (may be empty).
    ImageFont(FontErrorDisplay display, const std::string& descriptorFile);
    // The legacy form: one layer over image with widths from widthsFile. A
    // factory, because a constructor would be ambiguous with a null display.
    static std::unique_ptr<ImageFont> FromWidthsFile(std::shared_ptr<MemoryImage> image,
                                                     const std::string& widthsFile);
    // Uses font data that is already loaded (or failed to load).
    explicit ImageFont(std::shared_ptr<FontData> data);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override = default;

    int32_t StringWidth(const std::string& text) override;
    // A character draws the glyph of its Windows-1251 byte; one without a
    // byte draws nothing and measures 0.
    int32_t CharWidth(char32_t c) override;
    int32_t CharWidthKern(char32_t c, char32_t previousChar) override;
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                    const Rect& clipRect) override;
    Font* Duplicate() override;

    virtual void GenerateActiveFontLayers();
    // glyphRectsOut (may be null) receives every drawn glyph's rectangle;
    // widthOut (may be null) the pen's advance. Serialised process-wide.
    virtual void DrawStringEx(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                              const Rect& clipRect, std::vector<Rect>* glyphRectsOut, int32_t* widthOut);
    virtual void SetPointSize(int32_t size);
    virtual int32_t GetPointSize();
    virtual void SetScale(double newScale);
    virtual int32_t GetDefaultPointSize();
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag);
    virtual std::string GetDefine(const std::string& name);
    virtual void Prepare();

    // Scaled glyph images larger than this many pixels are not made; such a
    // layer is left out instead of exhausting memory.
    static constexpr int64_t MaxScaledPixels = int64_t(1) << 24;

private:
    // Size ratio of a layer at the current point size and scale.
    double LayerRatio(const FontLayer& layer) const;
    bool IsLayerUsed(const FontLayer& layer) const;
    bool MakeScaledLayer(ActiveFontLayer& active, double ratio);
    // The glyph slots of the text's characters through the character map;
    // characters without a Windows-1251 byte are left out. ForEachSlot
    // visits them without collecting (measuring runs every frame).
    template <typename Visit>
    void ForEachSlot(const std::string& text, Visit visit) const;
    std::vector<uint8_t> GlyphSlots(const std::string& text) const;
    // Advance of slot c plus its kerning after slot previous (0 = none).
    int32_t SlotWidthKern(uint8_t c, uint8_t previous);
};

} // namespace Kiva
