// The application's ResourceLoader: shared images and image files through the
// application's image loading, sounds through its sound manager, image fonts
// from descriptor files and system fonts. Holds no state of its own.
#pragma once

#include "engine/resource/ResourceLoader.h"

namespace Kiva {

class KivaAppBase;

class AppResourceLoader : public ResourceLoader {
public:
    // app must outlive the loader; its sound manager may come later.
    explicit AppResourceLoader(KivaAppBase& app) : app(app) {}

    SharedImageRef GetSharedImage(const std::string& path, const std::string& variant, uint32_t alphaColor,
                                  bool& isNew) override;
    std::unique_ptr<MemoryImage> LoadImageFile(const std::string& path, bool commitBits) override;
    bool Is3D() override;
    // Without a sound manager there is no free id.
    int32_t GetFreeSoundId() override;
    bool LoadSound(int32_t id, const std::string& path) override;
    void SetSoundBaseVolume(int32_t id, double volume) override;
    void SetSoundBasePan(int32_t id, int32_t pan) override;
    void ReleaseSound(int32_t id) override;
    std::unique_ptr<ImageFont> LoadImageFont(const std::string& descriptorPath) override;
    std::unique_ptr<ImageFont> LoadLegacyFont(std::shared_ptr<MemoryImage> picture,
                                              const std::string& widthsPath) override;
    std::unique_ptr<Font> CreateSysFont(const std::string& face, int32_t pointSize, bool bold, bool italic,
                                        bool underline, bool shadow) override;

private:
    KivaAppBase& app;
};

} // namespace Kiva
