// Effect textures taken from the scene archive's resource table, the way the
// game's effects name them. Needs the loaded archive; the table owns the images.
#pragma once

#include "game/scene/TextureSource.h"

class ArchiveTextures : public TextureSource {
public:
    Kiva::Image* GetImageByKey(const std::string& key) override;
    void ReleaseImageByKey(const std::string& key) override;
};
