/*
 * Reads the search-item sprite's keys. Init resets group, mirrored and vertexHit before the
 * property loop, so a repeated Init does not keep stale values. The sprite's own keys go to
 * ReadSpriteKey first. IsOpaqueAt is a standalone pixel test on a memory image.
 */
#include "game/scene/sObjGameSprite.h"

#include "engine/graphics/MemoryImage.h"
#include "game/scene/SceneArchive.h"
#include "game/scene/SceneProperties.h"

void sObjGameSprite::Init()
{
    group = 0;
    mirrored = false;
    vertexHit = false;
    for (const Property& property : properties) {
        if (ReadSpriteKey(property))
            continue;
        if (property.first == "_keyText")
            text = GetText(property.second);
        else if (property.first == "_iGroup")
            group = SceneProperties::Int(property.second);
        else if (property.first == "_iVertex")
            vertexHit = SceneProperties::Flag(property.second);
    }
    image = SceneProperties::TakeImage(*this);
    ComputeCenter();
}

bool sObjGameSprite::IsOpaqueAt(const Kiva::Image* image, float x, float y)
{
    const auto* pixels = dynamic_cast<const Kiva::MemoryImage*>(image);
    // The comparisons are written negated so that NaN coordinates also give false.
    if (pixels == nullptr || !(x >= 0 && y >= 0 && x < float(pixels->width) && y < float(pixels->height)))
        return false;
    // Row-major index after truncating the coordinates to whole pixels.
    const size_t at = size_t(int32_t(y)) * size_t(pixels->width) + size_t(int32_t(x));
    const size_t count = size_t(pixels->width) * size_t(pixels->height);
    // Archive images are kept in their 8-bit form; read it in place rather
    // than expanding the whole image for one pixel.
    uint32_t pixel = 0;
    // Sources are tried in order. Palette indices are used only with one index per pixel and a
    // 256-entry palette; the last resort is GetBits, and a null result leaves pixel 0, which is
    // transparent.
    if (pixels->bits.size() > count)
        pixel = pixels->bits[at];
    else if (pixels->paletteIndices.size() == count && pixels->palette.size() == 256)
        pixel = pixels->palette[pixels->paletteIndices[at]];
    else if (const uint32_t* bits = pixels->GetBits())
        pixel = bits[at];
    // Alpha is the top 8 bits of the 32-bit pixel.
    return (pixel >> 24) != 0;
}
