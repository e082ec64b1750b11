/*
 * Forwards both texture calls to the global scene archive functions of the same name.
 */
#include "game/scene/ArchiveTextures.h"

#include "game/scene/SceneArchive.h"

Kiva::Image* ArchiveTextures::GetImageByKey(const std::string& key) { return ::GetImageByKey(key); }

void ArchiveTextures::ReleaseImageByKey(const std::string& key) { ::ReleaseImageByKey(key); }
