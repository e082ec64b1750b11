// A sound declared by the manifest: its path, base volume and pan, and the
// sound manager id it is loaded under (-1 while not loaded).
// The id is released through the loader that loaded it.
#pragma once

#include <cstdint>

#include "engine/resource/BaseRes.h"
#include "engine/resource/ResourceLoader.h"

namespace Kiva {

class SoundRes : public BaseRes {
public:
    int32_t soundId = -1;
    double volume = -1.0; // -1: not given
    int32_t pan = 0;

    SoundRes() : BaseRes(KindSound) {}
    void Unload(ResourceLoader& loader) override
    {
        if (soundId != -1)
            loader.ReleaseSound(soundId);
        soundId = -1;
    }
    bool IsLoaded() const override { return soundId != -1; }
};

} // namespace Kiva
