// A scene as its container holds it: the objects in load order, parents before
// their children, the root first. The list owns the objects; a container calls
// ReleaseImages on each before the list is destroyed.
#pragma once

#include "game/scene/sObj.h"

#include <memory>
#include <vector>

using SceneObjectList = std::vector<std::unique_ptr<sObj>>;
