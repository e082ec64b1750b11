// One emitter definition of an effect file, laid out byte for byte as the
// 400-byte record of the file (little-endian). Needs the particle and emitter
// blocks; plain data.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "game/scene/EmitterBlock.h"
#include "game/scene/ParticleBlock.h"

struct EmitterDefinition {
    static constexpr size_t kSize = 400;

    uint8_t reserved0[36] = {};
    ParticleBlock particle;
    EmitterBlock emitter;
};

static_assert(sizeof(EmitterDefinition) == EmitterDefinition::kSize);
static_assert(offsetof(EmitterDefinition, particle) == 36);
static_assert(offsetof(EmitterDefinition, emitter) == 136);
static_assert(std::endian::native == std::endian::little, "effect records are copied as little-endian bytes");
