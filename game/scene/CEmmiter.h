// An emitter instance in the particle system's pool: spawns particles of one
// definition after its delay and for its life. Needs EmitterShape; borrows the
// definition and texture from the effect it was started from.
#pragma once

#include "engine/graphics/Image.h"
#include "game/scene/EmitterBlock.h"
#include "game/scene/EmitterShape.h"
#include "game/scene/ParticleBlock.h"

class ParticleSystem;

class CEmmiter {
public:
    virtual ~CEmmiter() = default;

    ParticleSystem* system = nullptr; // owner of the pool
    bool active = false;
    Kiva::Image* texture = nullptr;
    const ParticleBlock* particleDef = nullptr;
    const EmitterBlock* emitterDef = nullptr;
    float lifeTotal = 0, lifeLeft = 0, lifeStep = 0.01f;
    float delayTotal = 0, delayLeft = 0, delayStep = 0.01f;
    float spawnRate = 0; // particles per update
    float spawnDebt = 0; // particles owed
    EmitterShape position;
    EmitterShape velocity;
};
