// The game's random generator: one 32-bit seed shared by the particles, the
// decorations and the game screens, so sequences are reproducible from a seed.
// Needs nothing; not thread-safe (main thread only).
#pragma once

#include <cstdint>

void SetRandomSeed(uint32_t seed);
// In [0, n); 0 without advancing the seed when n is 0.
uint32_t RandomInt(uint32_t n);
// In [a, b) in steps of 0.0001; a without advancing when the range holds no step.
float RandomFloat(float a, float b);
