/*
 * Forwards the resource manager's requests to the application: images go through its shared-image
 * cache and file loading, sounds through its sound manager, and fonts are built here from files or
 * system faces. While the application has no sound manager, the sound calls do nothing or report
 * failure, and Is3D answers with the requested mode until a display exists. Loaded fonts are
 * handed back only when their data initialised.
 */
#include "engine/app/AppResourceLoader.h"

#include "engine/app/KivaAppBase.h"
#include "engine/audio/SoundManager.h"
#include "engine/font/ImageFont.h"
#include "engine/graphics/DisplayDevice.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/SysFont.h"
#include "engine/imagelib/ImageLib.h"

namespace Kiva {

SharedImageRef AppResourceLoader::GetSharedImage(const std::string& path, const std::string& variant,
                                                 uint32_t alphaColor, bool& isNew)
{
    // The image loader's alpha colour is process-wide; it holds only for this load.
    ImageLib::SetAlphaColor(alphaColor);
    // Restoring 0xFFFFFF afterwards keeps this alpha colour from applying to loads that don't pass
    // one through here.
    SharedImageRef image = app.GetSharedImage(path, variant, isNew);
    ImageLib::SetAlphaColor(0xFFFFFF);
    return image;
}

std::unique_ptr<MemoryImage> AppResourceLoader::LoadImageFile(const std::string& path, bool commitBits)
{
    // The application makes memory or display images, both MemoryImages.
    std::unique_ptr<Image> image = app.LoadImageFile(path, commitBits);
    // Any other image type gives null, and the loaded image is then freed as its unique_ptr goes
    // out of scope.
    if (dynamic_cast<MemoryImage*>(image.get()) == nullptr)
        return nullptr;
    // release hands ownership to the new pointer, so the image is neither freed nor owned twice.
    return std::unique_ptr<MemoryImage>(static_cast<MemoryImage*>(image.release()));
}

// Before a display exists, this answers with the mode the application asked for.
bool AppResourceLoader::Is3D() { return app.display != nullptr ? app.display->Is3D() : app.want3D; }

int32_t AppResourceLoader::GetFreeSoundId()
{
    // -1 means no free id while there is no sound manager.
    return app.soundManager != nullptr ? app.soundManager->GetFreeSoundId() : -1;
}

bool AppResourceLoader::LoadSound(int32_t id, const std::string& path)
{
    return app.soundManager != nullptr && app.soundManager->LoadSound(id, path);
}

void AppResourceLoader::SetSoundBaseVolume(int32_t id, double volume)
{
    if (app.soundManager != nullptr)
        app.soundManager->SetBaseVolume(id, volume);
}

void AppResourceLoader::SetSoundBasePan(int32_t id, int32_t pan)
{
    if (app.soundManager != nullptr)
        app.soundManager->SetBasePan(id, pan);
}

void AppResourceLoader::ReleaseSound(int32_t id)
{
    if (app.soundManager != nullptr)
        app.soundManager->ReleaseSound(id);
}

std::unique_ptr<ImageFont> AppResourceLoader::LoadImageFont(const std::string& descriptorPath)
{
    // Errors are only stored: the resource manager reports the failure.
    auto font = std::make_unique<ImageFont>(FontErrorDisplay(), descriptorPath);
    // A font whose data never initialised is destroyed here, and null is returned.
    return font->fontData->initialized ? std::move(font) : nullptr;
}

std::unique_ptr<ImageFont> AppResourceLoader::LoadLegacyFont(std::shared_ptr<MemoryImage> picture,
                                                             const std::string& widthsPath)
{
    std::unique_ptr<ImageFont> font = ImageFont::FromWidthsFile(std::move(picture), widthsPath);
    return font->fontData->initialized ? std::move(font) : nullptr;
}

std::unique_ptr<Font> AppResourceLoader::CreateSysFont(const std::string& face, int32_t pointSize, bool bold,
                                                       bool italic, bool underline, bool shadow)
{
    auto font = std::make_unique<SysFont>(face, pointSize, bold, italic, underline);
    // Shadow is not a constructor argument, so it is set on the new font before the font is handed
    // out.
    font->shadow = shadow;
    return font;
}

} // namespace Kiva
