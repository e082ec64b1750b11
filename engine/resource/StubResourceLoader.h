// A ResourceLoader that makes everything in memory and logs every call:
// images from a table of pictures by path, sound ids from a table of free
// ids, and empty image fonts. For tests and fuzzing; touches no file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/SharedImageMap.h"
#include "engine/resource/ResourceLoader.h"

namespace Kiva {

// Must outlive every image reference and font it handed out.
class StubResourceLoader : public ResourceLoader {
public:
    std::map<std::string, MemoryImage> pictures; // image files by path
    int32_t defaultImageSize = 0;                // other paths: a grey square of this size; 0: they fail
    std::set<std::string> failingPaths;          // sound and font files that do not load
    bool is3D = false;
    int32_t soundIdCount = 256; // ids 0 .. soundIdCount - 1 exist
    std::set<int32_t> loadedSounds;
    std::vector<std::string> log; // one line per call, in order
    SharedImageMap sharedImages;

    // A picture of one colour.
    void AddPicture(const std::string& path, int32_t width, int32_t height, uint32_t color);

    SharedImageRef GetSharedImage(const std::string& path, const std::string& variant, uint32_t alphaColor,
                                  bool& isNew) override;
    std::unique_ptr<MemoryImage> LoadImageFile(const std::string& path, bool commitBits) override;
    bool Is3D() override { return is3D; }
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
};

} // namespace Kiva
