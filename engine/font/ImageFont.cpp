/*
 * Measures and draws text with a FontData that can be shared between fonts. From the point size,
 * scale and tags, each ImageFont picks its active layers and builds a rescaled glyph strip for any
 * layer whose ratio is not 1. That list is cached: setters clear activeListValid, and Prepare
 * rebuilds it before any use. Text goes through UTF-8 decoding, then Windows-1251, then the font's
 * charMap to reach glyph slots. Each active layer adds a tinted glyph command to one of 256 order
 * buckets, which are drawn from lowest to highest. Widths take, for each character, the largest
 * advance among the layers.
 */
#include "engine/font/ImageFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextCodec.h"

namespace Kiva {

namespace {

// Truncation toward zero, clamped to 32 bits (NaN gives 0).
int32_t Trunc(double v)
{
    // NaN is the only value not equal to itself. Examples: 2.9 gives 2, -2.9 gives -2, and 1e10
    // gives INT32_MAX.
    if (!(v == v))
        return 0;
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

int32_t Clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct GlyphCommand {
    MemoryImage* image;
    int32_t x;
    int32_t y;
    Rect source;
    int32_t drawMode;
    Color color;
};

// Caps the glyph commands of one DrawStringEx call. Each character adds one command per active
// layer that has an image.
constexpr size_t GlyphPoolSize = 4096;

// Shared by every font; only touched under DrawLock.
std::mutex DrawLock;
// Indexed by drawing order, 0 to 255. The buckets are cleared at the start of each draw, which
// keeps their capacity for reuse.
std::array<std::vector<GlyphCommand>, 256> Buckets;

int32_t ColorChannel(int32_t mult, int32_t color, int32_t add)
{
    // For example, mult 128 on colour 255 with add 0 gives 128, and mult 255 on 200 with add 10
    // gives 210.
    return std::clamp(mult * color / 255 + add, 0, 255);
}

} // namespace

ImageFont::ImageFont(FontErrorDisplay display, const std::string& descriptorFile)
    : fontData(std::make_shared<FontData>())
{
    // If loading fails, initialized stays false. The layer list is then never built and
    // DrawStringEx draws nothing.
    fontData->Load(std::move(display), descriptorFile);
    pointSize = fontData->defaultPointSize;
    GenerateActiveFontLayers();
}

std::unique_ptr<ImageFont> ImageFont::FromWidthsFile(std::shared_ptr<MemoryImage> image,
                                                     const std::string& widthsFile)
{
    auto data = std::make_shared<FontData>();
    // The load result is not checked. A failed load yields a font that draws nothing.
    data->LoadLegacy(std::move(image), widthsFile);
    return std::make_unique<ImageFont>(std::move(data));
}

ImageFont::ImageFont(std::shared_ptr<FontData> data) : fontData(std::move(data))
{
    pointSize = fontData->defaultPointSize;
    GenerateActiveFontLayers();
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      fontData(other.fontData),
      pointSize(other.pointSize),
      tags(other.tags),
      activeListValid(other.activeListValid),
      scale(other.scale),
      forceWhite(other.forceWhite)
{
    // An invalid list is not copied because Prepare will rebuild it.
    if (!activeListValid)
        return;
    activeLayers = other.activeLayers;
    // Scaled strips belong to one font and are copied deeply. Unscaled layers keep sharing the
    // FontData image. baseLayer pointers stay valid because fontData is shared.
    for (ActiveFontLayer& layer : activeLayers)
        if (layer.ownsImage && layer.image)
            layer.image = std::make_shared<MemoryImage>(*layer.image);
}

Font* ImageFont::Duplicate()
{
    return new ImageFont(*this);
}

double ImageFont::LayerRatio(const FontLayer& layer) const
{
    // For example, font point size 24, scale 1 and layer point size 12 give 2.0. A layer point
    // size of 0 gives just scale.
    return layer.pointSize == 0 ? scale : double(pointSize) * scale / double(layer.pointSize);
}

bool ImageFont::IsLayerUsed(const FontLayer& layer) const
{
    // With the default minPointSize of -1, only a point size below -1 excludes a layer. A
    // maxPointSize of -1 means there is no upper limit.
    if (pointSize < layer.minPointSize)
        return false;
    if (layer.maxPointSize != -1 && pointSize > layer.maxPointSize)
        return false;
    // Every required tag must be on the font, and no font tag may be in the excluded list. Both
    // sides are upper case.
    for (const std::string& tag : layer.requiredTags)
        if (std::find(tags.begin(), tags.end(), tag) == tags.end())
            return false;
    for (const std::string& tag : tags)
        if (std::find(layer.excludedTags.begin(), layer.excludedTags.end(), tag) != layer.excludedTags.end())
            return false;
    return true;
}

bool ImageFont::MakeScaledLayer(ActiveFontLayer& active, double ratio)
{
    const FontLayer& layer = *active.baseLayer;
    int64_t totalWidth = 0;
    int32_t rowHeight = 0;
    // All 256 glyphs are packed in one row from x = 0 at ratio times their size. For example,
    // width 10 at ratio 1.5 becomes 15.
    for (size_t c = 0; c < 256; ++c) {
        const Rect& r = layer.charData[c].imageRect;
        int32_t w = std::max(0, Trunc(ratio * r.width));
        int32_t h = std::max(0, Trunc(ratio * r.height));
        active.scaledCharRects[c] = Rect{Clamp32(totalWidth), 0, w, h};
        totalWidth += w;
        rowHeight = std::max(rowHeight, h);
    }
    // Past MaxScaledPixels the layer is rejected, and GenerateActiveFontLayers leaves it out.
    if (totalWidth * rowHeight > MaxScaledPixels)
        return false;
    auto image = std::make_shared<MemoryImage>(int32_t(totalWidth), rowHeight);
    if (layer.image && totalWidth > 0 && rowHeight > 0) {
        image->GetBits();
        Graphics g(image.get());
        for (size_t c = 0; c < 256; ++c)
            if (active.scaledCharRects[c].width > 0 && active.scaledCharRects[c].height > 0)
                g.DrawImage(layer.image.get(), active.scaledCharRects[c], layer.charData[c].imageRect);
        if (forceWhite) {
            uint32_t* bits = image->GetBits();
            // Sets the low 24 bits of each pixel and keeps the top byte.
            for (size_t i = 0, n = size_t(totalWidth) * size_t(rowHeight); i < n; ++i)
                bits[i] |= 0x00FFFFFFu;
            image->BitsChanged();
        }
        image->Palettize();
    }
    active.image = std::move(image);
    // Marks the strip as private to this font, so the copy constructor duplicates it.
    active.ownsImage = true;
    return true;
}

void ImageFont::GenerateActiveFontLayers()
{
    if (!fontData->initialized)
        return;
    activeLayers.clear();
    // Font metrics are rebuilt only from the layers that end up active.
    ascent = ascentPadding = height = lineSpacingOffset = 0;
    bool first = true;
    for (const auto& layerPtr : fontData->layers) {
        FontLayer& layer = *layerPtr;
        if (!IsLayerUsed(layer))
            continue;
        double r = LayerRatio(layer);
        ActiveFontLayer active;
        active.baseLayer = &layer;
        if (r != 1.0) {
            if (!MakeScaledLayer(active, r))
                continue;
        } else {
            active.image = layer.image;
            for (size_t c = 0; c < 256; ++c)
                active.scaledCharRects[c] = layer.charData[c].imageRect;
        }
        activeLayers.push_back(std::move(active));
        int32_t layerAscent = Trunc(r * layer.ascent);
        int32_t layerHeight = Trunc(r * (layer.height != 0 ? layer.height : layer.defaultHeight));
        int32_t layerPadding = Trunc(r * layer.ascentPadding);
        int32_t layerLineOffset = Trunc(r * layer.lineSpacingOffset);
        // The first layer seeds padding and line offset. Otherwise the min with the starting 0
        // would cap padding at 0; paddings 3 and 5 give 3.
        if (first) {
            ascentPadding = layerPadding;
            lineSpacingOffset = layerLineOffset;
            first = false;
        }
        ascent = std::max(ascent, layerAscent);
        height = std::max(height, layerHeight);
        ascentPadding = std::min(ascentPadding, layerPadding);
        lineSpacingOffset = std::max(lineSpacingOffset, layerLineOffset);
    }
    activeListValid = true;
}

void ImageFont::Prepare()
{
    if (!activeListValid)
        GenerateActiveFontLayers();
}

template <typename Visit>
void ImageFont::ForEachSlot(const std::string& text, Visit visit) const
{
    // NextChar advances at. Characters without a Windows-1251 byte are dropped, and the others go
    // through charMap.
    for (size_t at = 0; at < text.size();)
        if (uint8_t byte = TextCodec::ToCp1251(TextCodec::NextChar(text, at)); byte != 0)
            visit(fontData->charMap[byte]);
}

std::vector<uint8_t> ImageFont::GlyphSlots(const std::string& text) const
{
    std::vector<uint8_t> slots;
    slots.reserve(text.size());
    ForEachSlot(text, [&](uint8_t slot) { slots.push_back(slot); });
    return slots;
}

int32_t ImageFont::SlotWidthKern(uint8_t ch, uint8_t prev)
{
    Prepare();
    int64_t widest = 0;
    bool any = false;
    for (const ActiveFontLayer& active : activeLayers) {
        const FontLayer& layer = *active.baseLayer;
        double k = LayerRatio(layer);
        int64_t advance = Trunc(layer.charData[ch].width * k);
        // A prev of 0 means "no previous character". Kerning comes from prev's table for ch, plus
        // the layer spacing, scaled with the layer.
        int64_t kern = prev == 0 ? 0 : Trunc((layer.charData[prev].kerningOffsets[ch] + double(layer.spacing)) * k);
        // Takes the largest advance among layers and starts from the first layer, so negative
        // totals survive. With no active layers the result is 0.
        if (!any || advance + kern > widest)
            widest = advance + kern;
        any = true;
    }
    return Clamp32(widest);
}

int32_t ImageFont::CharWidthKern(char32_t c, char32_t previousChar)
{
    const uint8_t byte = TextCodec::ToCp1251(c);
    if (byte == 0)
        return 0;
    const uint8_t previousByte = TextCodec::ToCp1251(previousChar);
    return SlotWidthKern(fontData->charMap[byte], previousByte == 0 ? 0 : fontData->charMap[previousByte]);
}

int32_t ImageFont::CharWidth(char32_t c)
{
    return CharWidthKern(c, 0);
}

int32_t ImageFont::StringWidth(const std::string& text)
{
    int64_t width = 0;
    uint8_t previous = 0;
    // Each slot is kerned against the one before it. Summing in 64 bits and clamping once keeps
    // long strings from wrapping.
    ForEachSlot(text, [&](uint8_t slot) {
        width += SlotWidthKern(slot, previous);
        previous = slot;
    });
    return Clamp32(width);
}

void ImageFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                           const Rect& clipRect)
{
    DrawStringEx(g, x, y, text, color, clipRect, nullptr, nullptr);
}

void ImageFont::DrawStringEx(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                             const Rect& /*clipRect*/, std::vector<Rect>* glyphRectsOut, int32_t* widthOut)
{
    // The lock guards the shared Buckets, which every font uses.
    std::lock_guard<std::mutex> lock(DrawLock);
    if (glyphRectsOut != nullptr)
        glyphRectsOut->clear();
    if (!fontData->initialized) {
        if (widthOut != nullptr)
            *widthOut = 0;
        return;
    }
    // Colorize is switched on only after the initialized check, so an early return leaves the
    // graphics state untouched.
    Prepare();
    const bool savedColorize = g->GetColorizeImages();
    g->SetColorizeImages(true);

    for (auto& bucket : Buckets)
        bucket.clear();
    size_t pooled = 0;
    int64_t pen = x;
    const std::vector<uint8_t> slots = GlyphSlots(text);
    // Once the pool is full, the rest of the text is neither drawn nor counted in widthOut.
    for (size_t i = 0; i < slots.size() && pooled < GlyphPoolSize; ++i) {
        uint8_t c = slots[i];
        bool hasNext = i + 1 < slots.size();
        uint8_t next = hasNext ? slots[i + 1] : 0;
        int64_t lineEnd = pen;
        bool anyLayer = false;
        for (const ActiveFontLayer& active : activeLayers) {
            const FontLayer& layer = *active.baseLayer;
            const CharData& data = layer.charData[c];
            double k = LayerRatio(layer);
            int32_t glyphX = Clamp32(pen + Trunc(k * (double(data.offset.x) + layer.offset.x)));
            // y is the baseline. For example, with y 100, ascent 12, zero offsets and k 1, the
            // glyph top is at 88.
            int32_t glyphY =
                Clamp32(int64_t(y) - Trunc(k * (double(layer.ascent) - (double(data.offset.y) + layer.offset.y))));
            int64_t advance = Trunc(k * data.width);
            // The pair (c, next) matches SlotWidthKern's (prev, ch), so drawn and measured widths
            // agree. Spacing is added only between characters.
            int64_t kern = hasNext ? Trunc(k * (double(data.kerningOffsets[next]) + layer.spacing)) : 0;
            Color tint(ColorChannel(layer.colorMult.red, color.red, layer.colorAdd.red),
                       ColorChannel(layer.colorMult.green, color.green, layer.colorAdd.green),
                       ColorChannel(layer.colorMult.blue, color.blue, layer.colorAdd.blue),
                       ColorChannel(layer.colorMult.alpha, color.alpha, layer.colorAdd.alpha));
            // Order 0 with baseOrder 0 lands in bucket 128. Orders at or below -128 all share
            // bucket 0.
            int64_t order = std::clamp<int64_t>(int64_t(data.order) + layer.baseOrder + 128, 0, 255);
            const Rect& source = active.scaledCharRects[c];
            if (pooled < GlyphPoolSize && active.image) {
                Buckets[size_t(order)].push_back({active.image.get(), glyphX, glyphY, source, layer.drawMode, tint});
                ++pooled;
                if (glyphRectsOut != nullptr)
                    glyphRectsOut->push_back(Rect{glyphX, glyphY, source.width, source.height});
            }
            // A layer without an image still advances the pen.
            int64_t candidate = pen + advance + kern;
            lineEnd = anyLayer ? std::max(lineEnd, candidate) : candidate;
            anyLayer = true;
        }
        pen = lineEnd;
    }
    if (widthOut != nullptr)
        *widthOut = Clamp32(pen - x);

    const Color savedColor = g->GetColor();
    for (const auto& bucket : Buckets)
        for (const GlyphCommand& cmd : bucket) {
            // Draw mode is saved and restored per command; -1 keeps the context's mode. The colour
            // is restored once, after all buckets.
            const int32_t savedMode = g->GetDrawMode();
            if (cmd.drawMode != -1)
                g->SetDrawMode(cmd.drawMode);
            g->SetColor(cmd.color);
            g->DrawImage(cmd.image, cmd.x, cmd.y, cmd.source);
            g->SetDrawMode(savedMode);
        }
    g->SetColor(savedColor);
    g->SetColorizeImages(savedColorize);
}

void ImageFont::SetPointSize(int32_t size)
{
    pointSize = size;
    // Setters only clear the flag. The layer list is rebuilt by Prepare on the next measure or
    // draw.
    activeListValid = false;
}

int32_t ImageFont::GetPointSize()
{
    return pointSize;
}

void ImageFont::SetScale(double newScale)
{
    scale = newScale;
    activeListValid = false;
}

int32_t ImageFont::GetDefaultPointSize()
{
    return fontData->defaultPointSize;
}

bool ImageFont::AddTag(const std::string& tag)
{
    if (HasTag(tag))
        return false;
    // Tags are stored upper case, so the same tag in another case is refused as a duplicate.
    tags.push_back(DescParser::ToUpper(tag));
    activeListValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag)
{
    auto it = std::find(tags.begin(), tags.end(), DescParser::ToUpper(tag));
    if (it == tags.end())
        return false;
    // Removes the single stored copy and invalidates the layer list.
    tags.erase(it);
    activeListValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag)
{
    return std::find(tags.begin(), tags.end(), DescParser::ToUpper(tag)) != tags.end();
}

std::string ImageFont::GetDefine(const std::string& name)
{
    return fontData->GetDefine(name);
}

} // namespace Kiva
