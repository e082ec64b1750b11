// The scene archive: scene directory, resource table (image keys) and text
// table, loaded once; scenes are created from it on demand by name.
// Needs the application's image loading and message boxes; process-wide state,
// main thread only except PreloadImages (the loading thread, sole writer then).
#pragma once

#include "game/scene/SceneObjectList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kiva {
class Image;
}

// Reads "data/data.dtm" (header, directory, resource table) and "data/data.dtt"
// (text table); false at the first failure. Texts, names, keys and values are
// converted from Windows-1251 to UTF-8 as they are read. The files are looked
// for below the working directory, then below the program's folder.
bool LoadSceneArchive();
// The same from the two given files. On success the tables loaded before are
// replaced (their images deleted); on failure they stay as they were. Every
// block must lie wholly inside its file.
bool LoadSceneArchiveFiles(const std::string& archivePath, const std::string& textPath);
// Frees the directory and the tables, deleting the table's images; call it
// while the application that loaded them (and its display) still exists.
void UnloadSceneArchive();
bool SceneExists(const std::string& sceneName);
// The directory's scene names in directory order (duplicates included).
std::vector<std::string> SceneNames();
// Appends the scene's objects to `list`; false (list unchanged) when the name
// is not in the directory or the scene's bytes cannot be read or do not
// hold a whole node tree.
bool LoadScene(const std::string& sceneName, SceneObjectList& list);
// The table owns the image; null when the key is absent or the file is missing.
Kiva::Image* GetImageByKey(const std::string& key);
void ReleaseImageByKey(const std::string& key);
// Loads every preload image not loaded yet, reporting each entry's progress
// to the loading bar as from + (to - from) * done, done running up to 1.
void PreloadImages(float from, float to);
// The loading bar that PreloadImages moves: called with the bar's new value,
// on the thread that preloads. An empty function unregisters it. Whoever
// registers a bar unregisters it before the bar goes away.
using SceneLoadingBar = std::function<void(float value)>;
void SetSceneLoadingBar(SceneLoadingBar bar);
// Empty when the key is absent.
std::string GetText(const std::string& key);

sObj* FindObject(const SceneObjectList& list, const std::string& objectName);
int32_t FindObjectIndex(const SceneObjectList& list, const std::string& objectName);
// Value of the first property with that key; empty when none.
std::string GetProperty(const sObj* object, const std::string& key);
