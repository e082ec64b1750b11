// An image declared by the manifest: path, variant, alpha sources, cell grid,
// animation and the display options to apply once it is loaded.
// Holds a counted reference to the application's shared image while loaded.
#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/AnimInfo.h"
#include "engine/graphics/SharedImageRef.h"
#include "engine/resource/BaseRes.h"

namespace Kiva {

class ImageRes : public BaseRes {
public:
    SharedImageRef image;     // empty while not loaded
    std::string alphaImage;   // path of an image whose blue component becomes the alpha
    std::string alphaGrid;    // path of an image whose blue component becomes every cell's alpha
    std::string variant;
    bool hasAlphaSpec = true; // false with "noalpha"; recorded only
    bool palettize = true;    // false with "nopal"
    bool a4r4g4b4 = false;
    bool a8r8g8b8 = false;
    bool ddsurface = false;
    bool purgeBits = false;
    bool minSubdivide = false;
    int32_t rows = 1;
    int32_t cols = 1;
    uint32_t alphaColor = 0xFFFFFF;
    bool animated = false; // the image is given a copy of animation
    AnimInfo animation;

    // Image flag bits requested for the texture: 1 minimal subdivision,
    // 4 A4R4G4B4, 8 A8R8G8B8.
    uint32_t TextureFlags() const { return (minSubdivide ? 1u : 0u) | (a4r4g4b4 ? 4u : 0u) | (a8r8g8b8 ? 8u : 0u); }

    ImageRes() : BaseRes(KindImage) {}
    void Unload(ResourceLoader&) override { image.Release(); }
    bool IsLoaded() const override { return static_cast<bool>(image); }
};

} // namespace Kiva
