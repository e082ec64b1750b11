/*
 * Caches images by key with a user count: the first GetImageByKey loads folder + key, each call
 * adds a user, and the last release erases the entry.
 */
#include "game/scene/ImageFileTextures.h"

#include "engine/imagelib/ImageLib.h"

Kiva::Image* ImageFileTextures::GetImageByKey(const std::string& key)
{
    auto found = images.find(key);
    if (found == images.end()) {
        std::unique_ptr<Kiva::MemoryImage> image = Kiva::ImageLib::GetImage(folder + key, true);
        // A failed load caches nothing, so the next request tries again.
        if (image == nullptr)
            return nullptr;
        found = images.emplace(key, Entry{std::move(image), 0}).first;
    }
    ++found->second.users;
    return found->second.image.get();
}

void ImageFileTextures::ReleaseImageByKey(const std::string& key)
{
    auto found = images.find(key);
    if (found != images.end() && --found->second.users <= 0)
        images.erase(found);
}
