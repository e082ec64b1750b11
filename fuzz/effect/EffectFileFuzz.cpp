// Fuzzes the effect file reader and what runs on its records: parses the
// bytes, starts every definition with one small texture, then updates and
// draws a few dozen times into a small image.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/scene/ParticleSystem.h"
#include "game/scene/Random.h"

namespace {

class OneTexture : public TextureSource {
public:
    Kiva::Image* GetImageByKey(const std::string&) override { return &image; }
    void ReleaseImageByKey(const std::string&) override {}
    Kiva::MemoryImage image{4, 4};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OneTexture textures;
    ParticleSystem system;
    system.SetTextureSource(&textures);
    system.CreatePools(200, 20);
    Effect effect;
    if (!system.LoadEffectBytes(effect, std::vector<uint8_t>(data, data + size)))
        return 0;
    SetRandomSeed(static_cast<uint32_t>(size));
    system.StartEffect(effect, 32, 32);
    Kiva::MemoryImage screen(64, 64);
    Kiva::Graphics g(&screen);
    for (int i = 0; i < 40; ++i) {
        system.UpdateParticles();
        system.DrawParticles(g);
    }
    system.ClearParticles();
    system.UnloadEffect(effect);
    return 0;
}
