// One slot of the particle pool; live slots are linked in birth order.
// Plain data; the definition and texture are borrowed from the effect.
#pragma once

#include <cstdint>

#include "engine/graphics/Image.h"
#include "game/scene/ParticleBlock.h"

struct Particle {
    int32_t flags = 0; // 0 = free slot
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float ax = 0, ay = 0;
    float lifeMax = 0;
    float life = 0;
    float lifeStep = 0.01f;
    int32_t repeats = 0;
    Particle* next = nullptr;
    Particle* previous = nullptr;
    const ParticleBlock* def = nullptr;
    Kiva::Image* texture = nullptr;
};
