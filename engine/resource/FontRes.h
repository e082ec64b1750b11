// A font declared by the manifest: an image font (descriptor file, or legacy
// picture plus widths file), a system font, or a copy of another font.
// Owns the loaded font and the picture of a legacy font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/Font.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resource/BaseRes.h"

namespace Kiva {

class FontRes : public BaseRes {
public:
    std::unique_ptr<Font> font;             // null while not loaded
    std::shared_ptr<MemoryImage> fontImage; // the picture of a legacy font, shared with its font data
    std::string imagePath;
    std::string tags; // layer tags separated by commas or blanks
    bool isSystemFont = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool shadow = false;
    int32_t pointSize = 0;

    FontRes() : BaseRes(KindFont) {}
    void Unload(ResourceLoader&) override
    {
        font.reset();
        fontImage.reset();
    }
    bool IsLoaded() const override { return font != nullptr; }
};

} // namespace Kiva
