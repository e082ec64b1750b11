// Where an effect's textures come from: images by resource key, released by
// key when the effect is unloaded. Needs Kiva::Image; the source owns the images.
#pragma once

#include <string>

#include "engine/graphics/Image.h"

class TextureSource {
public:
    virtual ~TextureSource() = default;
    // Null when no image has this key.
    virtual Kiva::Image* GetImageByKey(const std::string& key) = 0;
    virtual void ReleaseImageByKey(const std::string& key) = 0;
};
