// The emitter part of an emitter definition: timing, rate, shapes and the
// texture name. Plain 264-byte record with the defaults of a new definition;
// needs ShapeRecord.
#pragma once

#include <cstdint>

#include "game/scene/ShapeRecord.h"

struct EmitterBlock {
    float emitterLife = 0;  // how long the emitter spawns; 1.0 lasts 100 updates
    float emitterDelay = 0; // waiting time before it starts
    uint8_t reserved1[28] = {};
    int32_t rate = 0; // particles per 100 updates
    ShapeRecord positionShape;
    ShapeRecord velocityShape;
    uint8_t reserved2[8] = {};
    char texture[128] = {}; // file name, NUL-terminated
};

static_assert(sizeof(EmitterBlock) == 264);
