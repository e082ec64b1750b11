// Particle system speed: one update and one draw of a full pool (4000
// particles from 300 emitters) on a 1024 x 768 frame, beside memcpy of the
// frame and SDL's software renderer drawing the same quads in the same run.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/FrameMemcpy.h"
#include "bench/GoalReporter.h"
#include "engine/graphics/DDInterface.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/platform/NullPlatformWindow.h"
#include "game/scene/EffectReader.h"
#include "game/scene/ParticleSystem.h"
#include "game/scene/Random.h"

namespace Kiva::Bench {
namespace {

constexpr int32_t W = 1024, H = 768;
constexpr int32_t kParticles = 4000, kEmitters = 300;

// A 32 x 32 soft round sprite.
MemoryImage Sprite()
{
    MemoryImage image(32, 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f) / 16.0f;
            const auto alpha = uint32_t(std::max(0.0f, 1.0f - d) * 255.0f);
            image.GetBits()[y * 32 + x] = (alpha << 24) | 0xFFC080u;
        }
    return image;
}

class OneTexture : public TextureSource {
public:
    Image* GetImageByKey(const std::string&) override { return &sprite; }
    void ReleaseImageByKey(const std::string&) override {}
    MemoryImage sprite = Sprite();
};

// A system whose pool stays full: 300 emitters spawn more than die per update.
struct FullSystem {
    OneTexture textures;
    ParticleSystem system;
    Effect effect;

    FullSystem()
    {
        system.SetTextureSource(&textures);
        system.CreatePools(kParticles, kEmitters);
        EmitterDefinition d;
        d.particle.flags = ParticleBlock::kTaken | ParticleBlock::kRotate | ParticleBlock::kScale |
                           ParticleBlock::kTint | ParticleBlock::kAdditive;
        d.particle.life = 2.0f;
        d.particle.damping = 0.99f;
        d.particle.accelY = 0.01f;
        d.particle.midTime = 0.3f;
        const float middle[6] = {1.2f, 1.5f, 255, 220, 120, 200};
        const float end[6] = {0.4f, 3.0f, 120, 60, 255, 0};
        std::memcpy(d.particle.keyMiddle, middle, sizeof middle);
        std::memcpy(d.particle.keyEnd, end, sizeof end);
        d.emitter.emitterLife = 1e6f;
        d.emitter.rate = 10;
        d.emitter.velocityShape.kind = ShapeRecord::kDisc;
        d.emitter.velocityShape.f[8] = 0.5f;
        d.emitter.velocityShape.f[9] = 1.5f;
        std::strcpy(d.emitter.texture, "fx\\spark.png");
        system.LoadEffectBytes(effect, EffectReader::Write({d}));
        SetRandomSeed(99);
        for (int32_t i = 0; i < kEmitters; ++i)
            system.StartEffect(effect, RandomFloat(32, W - 32), RandomFloat(32, H - 32));
        while (system.LiveCount() < kParticles)
            system.UpdateParticles();
        for (int i = 0; i < 300; ++i) // into the steady state
            system.UpdateParticles();
    }
};

// The state both draw benchmarks draw: the update benchmark keeps its own
// system, so what is drawn does not depend on how often it ran.
FullSystem& Drawn()
{
    static FullSystem full;
    return full;
}

BENCHMARK(Kiva::Bench::FrameMemcpy)->Name("BM_FrameMemcpy");

void BM_ParticlesUpdate(benchmark::State& state)
{
    FullSystem full;
    for (auto _ : state)
        full.system.UpdateParticles();
    state.counters["live"] = full.system.LiveCount();
}
BENCHMARK(BM_ParticlesUpdate);

// Onto the screen of a display in 3D mode, as the game draws them: the
// particles' matrix blits go through the 3D device, additive as flagged.
void BM_ParticlesDraw_Ours(benchmark::State& state)
{
    FullSystem& full = Drawn();
    DisplaySettings settings;
    settings.width = settings.desktopWidth = W;
    settings.height = settings.desktopHeight = H;
    settings.is3D = true;
    NullPlatformWindow window(1);
    DDInterface display(settings);
    if (display.Init(&window, true) != DDInterface::RESULT_OK || display.GetD3D() == nullptr) {
        state.SkipWithError("no 3D display");
        return;
    }
    Graphics g(display.GetScreenImage());
    for (auto _ : state)
        full.system.DrawParticles(g);
}
BENCHMARK(BM_ParticlesDraw_Ours);

// The same particles as SDL quads: same centre, scale, rotation, tint and additive blending.
void BM_ParticlesDraw_Sdl(benchmark::State& state)
{
    FullSystem& full = Drawn();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 32, 32);
    SDL_UpdateTexture(texture, nullptr, full.textures.sprite.GetBits(), 32 * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const Particle* p = full.system.FirstParticle(); p != nullptr; p = p->next) {
        float key[ParticleBlock::kKeyCount];
        ParticleSystem::KeyFrame(*p->def, p->lifeMax != 0 ? 1 - p->life / p->lifeMax : 1, key);
        const float half = 16 * key[ParticleBlock::kKeyScale];
        const float c = std::cos(key[ParticleBlock::kKeyRotation]), s = std::sin(key[ParticleBlock::kKeyRotation]);
        const SDL_Color color{Uint8(key[2]), Uint8(key[3]), Uint8(key[4]), Uint8(key[5])};
        const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const int base = int(vertices.size());
        for (int i = 0; i < 4; ++i)
            vertices.push_back({{p->x + corners[i][0] * c - corners[i][1] * s, p->y + corners[i][0] * s + corners[i][1] * c},
                                color,
                                {uv[i][0], uv[i][1]}});
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + k);
    }
    for (auto _ : state) {
        SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_ParticlesDraw_Sdl);

} // namespace
} // namespace Kiva::Bench

int main(int argc, char** argv)
{
    using Kiva::Bench::GoalReporter;
    GoalReporter reporter;
    reporter.AddGoal({"update-in-memcpy-units", "BM_ParticlesUpdate", "BM_FrameMemcpy", 1.0, true});
    reporter.AddGoal({"draw-in-memcpy-units", "BM_ParticlesDraw_Ours", "BM_FrameMemcpy", 40.0, true});
    reporter.AddGoal({"draw-speedup-vs-sdl", "BM_ParticlesDraw_Ours", "BM_ParticlesDraw_Sdl", 4.0, false});
    return reporter.Run(argc, argv);
}
