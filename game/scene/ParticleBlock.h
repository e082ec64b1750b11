// The particle part of an emitter definition: what every particle of the
// emitter copies at birth. Plain 100-byte record with the defaults of a new
// definition; needs nothing.
#pragma once

#include <cstdint>

struct ParticleBlock {
    enum Flags : int32_t {
        kTaken = 0x01,
        kRotate = 0x02,
        kScale = 0x04,
        kAdditive = 0x08,
        kTint = 0x10,
        kAccelToStart = 0x40,
        kAccelFromStart = 0x80,
    };
    enum Key { kKeyScale = 0, kKeyRotation, kKeyRed, kKeyGreen, kKeyBlue, kKeyAlpha, kKeyCount };

    int32_t flags = 0;
    float life = 5.0f;    // 1.0 lasts 100 updates
    float damping = 1.0f; // velocity factor per update
    float accelX = 0;     // added to the velocity per update
    float accelY = 0;
    float midTime = 0;    // age fraction of the middle key frame
    int32_t repeats = 0;  // how many times a particle restarts its life
    float keyStart[kKeyCount] = {1, 0, 255, 255, 255, 255};
    float keyMiddle[kKeyCount] = {1, 0, 255, 255, 255, 255};
    float keyEnd[kKeyCount] = {1, 0, 255, 255, 255, 255};
};

static_assert(sizeof(ParticleBlock) == 100);
