// Effect textures loaded from image files in one folder (key = file name
// without extension), shared per key and counted. Needs ImageLib and the file
// layer; never touches the display.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/graphics/MemoryImage.h"
#include "game/scene/TextureSource.h"

class ImageFileTextures : public TextureSource {
public:
    // folder is prefixed to every key as it stands (give it a trailing slash).
    explicit ImageFileTextures(std::string folder) : folder(std::move(folder)) {}

    Kiva::Image* GetImageByKey(const std::string& key) override;
    void ReleaseImageByKey(const std::string& key) override;

private:
    struct Entry {
        std::unique_ptr<Kiva::MemoryImage> image;
        int32_t users = 0;
    };
    std::string folder;
    std::map<std::string, Entry> images;
};
