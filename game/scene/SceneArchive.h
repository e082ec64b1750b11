// The scene archive: scene directory, resource table (image keys) and text
// table, loaded once; scenes are created from it on demand by name.
// Needs the application's image loading and message boxes; process-wide state,
// main thread only except PreloadImages (the loading thread, sole writer then).
#pragma once

#include "game/scene/SceneObjectList.h"

#include <cstdint>
#include <string>

namespace Kiva {
class Image;
}

// Reads "data/data.dtm" (header, directory, resource table) and "data/data.dtt"
// (text table); false at the first failure. Texts, names, keys and values are
// converted from Windows-1251 to UTF-8 as they are read.
bool LoadSceneArchive();
// Frees the directory and the tables, deleting the table's images.
void UnloadSceneArchive();
bool SceneExists(const std::string& sceneName);
// Appends the scene's objects to `list`; false (list unchanged) when the name
// is not in the directory or the scene's bytes cannot be read.
bool LoadScene(const std::string& sceneName, SceneObjectList& list);
// The table owns the image; null when the key is absent or the file is missing.
Kiva::Image* GetImageByKey(const std::string& key);
void ReleaseImageByKey(const std::string& key);
void PreloadImages(float from, float to);
// Empty when the key is absent.
std::string GetText(const std::string& key);

sObj* FindObject(const SceneObjectList& list, const std::string& objectName);
int32_t FindObjectIndex(const SceneObjectList& list, const std::string& objectName);
// Value of the first property with that key; empty when none.
std::string GetProperty(const sObj* object, const std::string& key);
