// What the resource manager needs to turn records into loaded objects: shared
// images, image files, sound ids and fonts. Implemented by the application
// (AppResourceLoader) and in memory (StubResourceLoader); holds nothing itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/SharedImageRef.h"

namespace Kiva {

class Font;
class ImageFont;
class MemoryImage;

class ResourceLoader {
public:
    virtual ~ResourceLoader() = default;

    // The image shared under (path, variant), loaded with alphaColor as the
    // colour of pixels that only an alpha file provides; isNew when this call
    // created the entry. Empty when the file does not load.
    virtual SharedImageRef GetSharedImage(const std::string& path, const std::string& variant, uint32_t alphaColor,
                                          bool& isNew) = 0;
    // A separate image of its own (alpha images, font pictures); null when
    // the file does not load. commitBits prepares it for drawing now.
    virtual std::unique_ptr<MemoryImage> LoadImageFile(const std::string& path, bool commitBits) = 0;
    // Whether images are drawn through the 3D device (palettizing and
    // dropping pixels then wait for the texture).
    virtual bool Is3D() = 0;

    // Sounds: the lowest free id (-1 when none), loading a file into an id,
    // its base volume (0..1) and pan, and freeing it again.
    virtual int32_t GetFreeSoundId() = 0;
    virtual bool LoadSound(int32_t id, const std::string& path) = 0;
    virtual void SetSoundBaseVolume(int32_t id, double volume) = 0;
    virtual void SetSoundBasePan(int32_t id, int32_t pan) = 0;
    virtual void ReleaseSound(int32_t id) = 0;

    // An image font from a descriptor file; null when the descriptor does
    // not load.
    virtual std::unique_ptr<ImageFont> LoadImageFont(const std::string& descriptorPath) = 0;
    // The legacy image font over picture with its widths file; null when the
    // widths do not load.
    virtual std::unique_ptr<ImageFont> LoadLegacyFont(std::shared_ptr<MemoryImage> picture,
                                                      const std::string& widthsPath) = 0;
    // A system font by face name and size in points; never null.
    virtual std::unique_ptr<Font> CreateSysFont(const std::string& face, int32_t pointSize, bool bold, bool italic,
                                                bool underline, bool shadow) = 0;
};

} // namespace Kiva
