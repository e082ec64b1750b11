// Creates the scene object class for a kind number of the scene archive.
// Needs the object classes; kinds without a class give a plain sObj.
#pragma once

#include "game/scene/sObj.h"

#include <cstdint>
#include <memory>

// Never null: an unknown typeId gives a plain sObj with the defaults.
std::unique_ptr<sObj> CreateSceneObject(int32_t typeId);
