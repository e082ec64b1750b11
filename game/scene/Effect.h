// One loaded effect file: its emitter definitions and one texture per
// definition (null where none). Needs EmitterDefinition; the textures belong
// to the texture source that gave them.
#pragma once

#include <vector>

#include "engine/graphics/Image.h"
#include "game/scene/EmitterDefinition.h"

struct Effect {
    std::vector<EmitterDefinition> definitions;
    std::vector<Kiva::Image*> textures;
};
