// The particle system: starting effects, emitter timing and rates, particle
// motion, key frames, repeats, pools, clearing, bad numbers and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "game/scene/EffectReader.h"
#include "game/scene/ParticleSystem.h"
#include "game/scene/Random.h"
#include "tests/engine/graphics/GoldenImage.h"
#include "tests/engine/graphics/TestPictures.h"
#include "tests/engine/resource/TempFolder.h"

namespace {

// Textures by key from memory; counts the releases.
class MapTextures : public TextureSource {
public:
    // Returns a pointer into the map; std::map keeps an element at the same address while it stays
    // in the map. Unknown keys give null.
    Kiva::Image* GetImageByKey(const std::string& key) override
    {
        auto found = images.find(key);
        return found != images.end() ? &found->second : nullptr;
    }
    // Records every release in order, so tests can check which keys were given back.
    void ReleaseImageByKey(const std::string& key) override { released.push_back(key); }

    std::map<std::string, Kiva::MemoryImage> images;
    std::vector<std::string> released;
};

// Builds one definition with the given rate, emitter life and particle life; its texture path
// reduces to the key dot that SetUp provides.
EmitterDefinition Definition(int32_t rate, float emitterLife, float life = 5.0f)
{
    EmitterDefinition d;
    d.particle.flags = ParticleBlock::kTaken;
    d.particle.life = life;
    d.emitter.rate = rate;
    d.emitter.emitterLife = emitterLife;
    std::strcpy(d.emitter.texture, "data\\effect\\dot.png");
    return d;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This is the only texture the default definition finds.
        textures.images["dot"] = Kiva::MemoryImage(2, 2);
        system.SetTextureSource(&textures);
        // Messages are kept as caption: text instead of being shown, so tests can compare them.
        system.SetMessageBox([this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        });
        // Pools for 4000 particles and 300 emitters; the small-pool test shows the first count
        // caps live particles and the second the emitters.
        system.CreatePools(4000, 300);
        // Seeded after the pools, so every test samples the same random sequence.
        SetRandomSeed(1234);
    }

    // An effect of these definitions with a texture each.
    Effect Make(std::vector<EmitterDefinition> definitions)
    {
        Effect effect;
        // EXPECT instead of ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(system.LoadEffectBytes(effect, EffectReader::Write(definitions)));
        return effect;
    }

    // Live particles after each of count updates.
    std::vector<int32_t> LiveAfterUpdates(int count)
    {
        // Records the live count after each update, so the vector shows when particles appear.
        std::vector<int32_t> live;
        for (int i = 0; i < count; ++i) {
            system.UpdateParticles();
            live.push_back(system.LiveCount());
        }
        return live;
    }

    MapTextures textures;
    std::vector<std::string> messages;
    ParticleSystem system;
};

TEST_F(ParticleSystemTest, RatesSpawnAsTheDebtIsPaid)
{
    struct Case {
        int32_t rate;
        std::vector<int32_t> live;
    };
    // An update is about 0.01 s (the 0.5 s delay below takes about 50 updates), so rate 100 gives
    // one particle per update and rate 50 one every second update. Zero and negative rates spawn
    // nothing.
    const Case cases[] = {
        {100, {0, 1, 2, 3, 4, 5}},          // nothing on the first update, then one each
        {300, {0, 2, 4, 7, 10, 13}},        // 0, 2, 2, then 3 per update
        {50, {0, 0, 1, 1, 2, 2}},
        {0, {0, 0, 0, 0, 0, 0}},
        {-100, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, so the counts start from zero.
        system.ClearParticles();
        Effect effect = Make({Definition(c.rate, 10)});
        ASSERT_NE(system.StartEffect(effect, 0, 0), nullptr);
        EXPECT_EQ(LiveAfterUpdates(6), c.live) << "rate " << c.rate;
        system.ClearParticles();
        system.UpdateParticles(); // lets the emitter deactivate
    }
}

TEST_F(ParticleSystemTest, EmitterLifeAndDelay)
{
    // With an emitter life of 0, the emitter is active once started but ends on the first update
    // without spawning.
    Effect lifeless = Make({Definition(100, 0)});
    ASSERT_NE(system.StartEffect(lifeless, 0, 0), nullptr);
    EXPECT_TRUE(system.Emitters()[0].active);
    system.UpdateParticles();
    EXPECT_FALSE(system.Emitters()[0].active);
    EXPECT_EQ(system.LiveCount(), 0);

    // Emitter life of 0.1 s, after a delay of 0.5 s.
    EmitterDefinition delayed = Definition(100, 0.1f);
    delayed.emitter.emitterDelay = 0.5f;
    Effect effect = Make({delayed});
    ASSERT_NE(system.StartEffect(effect, 0, 0), nullptr);
    int waited = 0;
    // The loops stop at 1000 updates, so a delay or life that never runs out fails the test
    // instead of hanging it.
    while (system.Emitters()[0].delayLeft > 0 && waited < 1000) {
        system.UpdateParticles();
        ++waited;
    }
    EXPECT_GE(waited, 49);
    EXPECT_LE(waited, 51);
    EXPECT_EQ(system.LiveCount(), 0);
    int spawning = 0;
    while (system.Emitters()[0].active && spawning < 1000) {
        system.UpdateParticles();
        ++spawning;
    }
    // About ten updates of life, the first spawning nothing, then one more to end.
    EXPECT_GE(spawning, 10);
    EXPECT_LE(spawning, 12);
    // Particles live 5 s, so none spawned during these few updates has died yet.
    EXPECT_GE(system.LiveCount(), 8);
    EXPECT_LE(system.LiveCount(), 10);
}

TEST_F(ParticleSystemTest, ParticleMovesWithVelocityDampingAndAcceleration)
{
    // An emitter life of 0.02 s lasts about two updates and the first spawns nothing, so exactly
    // one particle is born.
    EmitterDefinition d = Definition(100, 0.02f);
    d.particle.damping = 0.5f;
    d.particle.accelY = 1;
    d.emitter.velocityShape.f[0] = 2; // point velocity (2, 0)
    Effect effect = Make({d});
    ASSERT_NE(system.StartEffect(effect, 10, 20), nullptr);
    system.UpdateParticles();
    system.UpdateParticles(); // born here, at the start point
    // The pointer is read again after later updates, which relies on a live particle keeping its
    // address.
    const Particle* p = system.FirstParticle();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->x, 10);
    EXPECT_FLOAT_EQ(p->y, 20);
    system.UpdateParticles();
    // The position moves by the velocity first; then damping halves the velocity and the
    // acceleration adds 1 to vy. So (2, 0) takes x from 10 to 12 and leaves the velocity at (1,
    // 1).
    EXPECT_FLOAT_EQ(p->x, 12);
    EXPECT_FLOAT_EQ(p->y, 20);
    EXPECT_FLOAT_EQ(p->vx, 1);
    EXPECT_FLOAT_EQ(p->vy, 1);
    system.UpdateParticles();
    // The next update moves the particle by (1, 1) to (13, 21).
    EXPECT_FLOAT_EQ(p->x, 13);
    EXPECT_FLOAT_EQ(p->y, 21);
    EXPECT_FLOAT_EQ(p->life, 5.0f - 0.02f);
}

TEST_F(ParticleSystemTest, AccelerationTurnsTowardsOrAwayFromTheStart)
{
    for (int32_t flag : {ParticleBlock::kAccelToStart, ParticleBlock::kAccelFromStart}) {
        // Clearing, then one update, frees the emitter the previous case used.
        system.ClearParticles();
        system.UpdateParticles();
        EmitterDefinition d = Definition(100, 0.02f);
        d.particle.flags |= flag;
        d.particle.accelY = 2;
        d.emitter.positionShape.kind = ShapeRecord::kLine; // from the start point 10 to the right
        d.emitter.positionShape.f[2] = 10;
        Effect effect = Make({d});
        ASSERT_NE(system.StartEffect(effect, 100, 50), nullptr);
        system.UpdateParticles();
        system.UpdateParticles();
        const Particle* p = system.FirstParticle();
        ASSERT_NE(p, nullptr);
        ASSERT_GT(p->x, 100.0f);
        // The acceleration of size 2 from accelY is turned along the line to or from the start,
        // here the x axis: -2 towards the start, +2 away from it, with y near zero.
        const float expected = flag == ParticleBlock::kAccelToStart ? -2.0f : 2.0f;
        EXPECT_NEAR(p->ax, expected, 0.05f) << flag;
        EXPECT_NEAR(p->ay, 0.0f, 1e-4f) << flag;
    }
}

TEST_F(ParticleSystemTest, KeyFramesAtBirthMiddleAndEnd)
{
    ParticleBlock def;
    const float start[6] = {1, 0, 0, 10, 20, 255};
    const float middle[6] = {2, 1, 100, 10, 40, 128};
    const float end[6] = {4, 3, 200, 10, 60, 0};
    std::memcpy(def.keyStart, start, sizeof start);
    std::memcpy(def.keyMiddle, middle, sizeof middle);
    std::memcpy(def.keyEnd, end, sizeof end);
    struct Case {
        float midTime;
        float age;
        float expected[6];
    };
    // Age is a share of the life. With midTime 0.25, age 0.125 lies halfway from start to middle
    // (last value (255 + 128) / 2 = 191.5). Age 0.625 lies halfway from middle to end, since
    // (0.625 - 0.25) / 0.75 = 0.5.
    const Case cases[] = {
        {0.25f, 0.0f, {1, 0, 0, 10, 20, 255}},
        {0.25f, 0.125f, {1.5f, 0.5f, 50, 10, 30, 191.5f}},
        {0.25f, 0.25f, {2, 1, 100, 10, 40, 128}},
        {0.25f, 0.625f, {3, 2, 150, 10, 50, 64}},
        {0.25f, 1.0f, {4, 3, 200, 10, 60, 0}},
        {0.0f, 0.0f, {2, 1, 100, 10, 40, 128}}, // midTime 0: middle to end over the whole life
        {0.0f, 0.5f, {3, 2, 150, 10, 50, 64}},
        {1.0f, 1.0f, {2, 1, 100, 10, 40, 128}}, // middle frame at the very end holds
    };
    for (const Case& c : cases) {
        def.midTime = c.midTime;
        float key[6];
        // KeyFrame is called through the class, so it needs no system state; it writes six values
        // into key.
        ParticleSystem::KeyFrame(def, c.age, key);
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(key[k], c.expected[k]) << "midTime " << c.midTime << " age " << c.age << " key " << k;
    }
}

TEST_F(ParticleSystemTest, RepeatsRestartTheLife)
{
    // A particle life of 1 s with 2 repeats restarts the life twice, so the particle lasts about
    // three seconds, or 300 to 306 updates.
    EmitterDefinition d = Definition(100, 0.02f, 1.0f);
    d.particle.repeats = 2;
    Effect effect = Make({d});
    ASSERT_NE(system.StartEffect(effect, 0, 0), nullptr);
    system.UpdateParticles();
    system.UpdateParticles();
    ASSERT_EQ(system.LiveCount(), 1);
    const Particle* p = system.FirstParticle();
    int updates = 0, restarts = 0;
    float lastLife = p->life;
    while (system.LiveCount() > 0 && updates < 1000) {
        system.UpdateParticles();
        ++updates;
        // A restart shows as the life going up between two updates.
        if (system.LiveCount() > 0 && p->life > lastLife)
            ++restarts;
        lastLife = p->life;
    }
    EXPECT_EQ(restarts, 2);
    EXPECT_GE(updates, 300);
    EXPECT_LE(updates, 306);
}

TEST_F(ParticleSystemTest, FullPoolsStopSpawningAndStarting)
{
    ParticleSystem small;
    small.SetTextureSource(&textures);
    // 5 particles and 2 emitters; the second call is ignored, as the emitter count below shows.
    small.CreatePools(5, 2);
    small.CreatePools(100, 100); // only the first call allocates
    ASSERT_EQ(small.Emitters().size(), 2u);
    Effect effect;
    ASSERT_TRUE(small.LoadEffectBytes(effect, EffectReader::Write({Definition(300, 1), Definition(300, 1),
                                                                   Definition(300, 1)})));
    // The first two definitions take both emitters and the third finds none. StartEffect reports
    // failure, but the emitters already started keep running.
    EXPECT_EQ(small.StartEffect(effect, 0, 0), nullptr); // the third definition finds no emitter
    EXPECT_TRUE(small.Emitters()[0].active);
    EXPECT_TRUE(small.Emitters()[1].active);
    for (int i = 0; i < 50; ++i) {
        small.UpdateParticles();
        EXPECT_LE(small.LiveCount(), 5);
    }
    // At rate 300 each, the pool fills within a few updates, and with 5 s lives no slot frees
    // again.
    EXPECT_EQ(small.LiveCount(), 5);
}

TEST_F(ParticleSystemTest, MissingTexturesAndEmptyEffects)
{
    EmitterDefinition noTexture = Definition(100, 1);
    // An empty texture path leaves this definition without a texture.
    noTexture.emitter.texture[0] = 0;
    Effect effect = Make({Definition(100, 1), noTexture});
    // Starting stops at the definition without a texture, after the first emitter has already
    // started, and shows no message.
    EXPECT_EQ(system.StartEffect(effect, 0, 0), nullptr);
    EXPECT_TRUE(system.Emitters()[0].active); // the first definition's emitter keeps running
    EXPECT_FALSE(system.Emitters()[1].active);
    EXPECT_TRUE(messages.empty());

    // With fewer textures than definitions, the start is refused with a message.
    effect.textures.pop_back();
    EXPECT_EQ(system.StartEffect(effect, 0, 0), nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Fill All Textures"});

    Effect failed;
    EXPECT_FALSE(system.LoadEffect(failed, "no such file.eff"));
    EXPECT_TRUE(failed.definitions.empty());
    // An effect with no definitions has nothing that can fail, and StartEffect returns the effect
    // itself.
    EXPECT_EQ(system.StartEffect(failed, 0, 0), &failed);
}

TEST_F(ParticleSystemTest, LoadsFilesAndReleasesTexturesOnUnload)
{
    Kiva::TempFolder folder;
    EmitterDefinition unknown = Definition(100, 1);
    // The key unknown is not in the texture map, so this definition's texture slot gets null.
    std::strcpy(unknown.emitter.texture, "a\\unknown.png");
    const std::vector<uint8_t> bytes = EffectReader::Write({Definition(100, 1), unknown});
    const std::string path = folder.Write("effect.eff", bytes);
    Effect effect;
    ASSERT_TRUE(system.LoadEffect(effect, path));
    ASSERT_EQ(effect.textures.size(), 2u);
    EXPECT_EQ(effect.textures[0], &textures.images["dot"]);
    EXPECT_EQ(effect.textures[1], nullptr);
    // The start fails at the second definition, but the first emitter still spawns its particle.
    ASSERT_EQ(system.StartEffect(effect, 0, 0), nullptr);
    system.UpdateParticles();
    system.UpdateParticles();
    ASSERT_EQ(system.LiveCount(), 1);
    // Unloading releases only the key that was found, empties the definitions, drops the particles
    // made from them and ends the emitter.
    system.UnloadEffect(effect);
    EXPECT_EQ(textures.released, std::vector<std::string>{"dot"});
    EXPECT_TRUE(effect.definitions.empty());
    EXPECT_EQ(system.LiveCount(), 0); // nothing points into the unloaded definitions
    EXPECT_FALSE(system.Emitters()[0].active);
}

TEST_F(ParticleSystemTest, ClearingEmptiesTheListAndEndsEmitters)
{
    EmitterDefinition delayed = Definition(100, 1);
    // A delay of 0.05 s is about five updates, so after three updates this emitter has not begun.
    delayed.emitter.emitterDelay = 0.05f;
    Effect effect = Make({Definition(300, 1), delayed});
    ASSERT_NE(system.StartEffect(effect, 0, 0), nullptr);
    for (int i = 0; i < 3; ++i)
        system.UpdateParticles();
    ASSERT_GT(system.LiveCount(), 0);
    // Clearing empties the particle list at once; running emitters end on the next update.
    system.ClearParticles();
    EXPECT_EQ(system.LiveCount(), 0);
    EXPECT_EQ(system.FirstParticle(), nullptr);
    system.UpdateParticles();
    EXPECT_FALSE(system.Emitters()[0].active);
    EXPECT_TRUE(system.Emitters()[1].active); // still finishing its delay
    for (int i = 0; i < 10; ++i)
        system.UpdateParticles();
    // The emitter still in its delay ends later without spawning anything, as the zero count
    // shows.
    EXPECT_FALSE(system.Emitters()[1].active);
    EXPECT_EQ(system.LiveCount(), 0);
}

TEST_F(ParticleSystemTest, NonFiniteNumbersNeitherCrashNorHang)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Each definition puts NaN or infinity in a different place: velocity, position range, times,
    // and key frames with damping; the last uses the largest int32 rate.
    EmitterDefinition badVelocity = Definition(300, 1);
    badVelocity.emitter.velocityShape.f[0] = nan;
    EmitterDefinition badPosition = Definition(300, 1);
    badPosition.emitter.positionShape.kind = ShapeRecord::kLine;
    badPosition.emitter.positionShape.f[2] = inf;
    EmitterDefinition badTimes = Definition(300, nan, nan);
    badTimes.emitter.emitterDelay = inf;
    EmitterDefinition badKeys = Definition(300, 1);
    badKeys.particle.flags |= ParticleBlock::kScale | ParticleBlock::kRotate | ParticleBlock::kTint;
    badKeys.particle.keyStart[0] = nan;
    badKeys.particle.keyMiddle[1] = inf;
    badKeys.particle.keyEnd[2] = -inf;
    badKeys.particle.midTime = nan;
    badKeys.particle.damping = inf;
    EmitterDefinition hugeRate = Definition(2147483647, 1);
    Effect effect = Make({badVelocity, badPosition, badTimes, badKeys, hugeRate});
    ASSERT_NE(system.StartEffect(effect, 0, 0), nullptr);
    Kiva::MemoryImage screen(32, 32);
    Kiva::Graphics g(&screen);
    // Drawing after each update sends the bad values through DrawParticles as well.
    for (int i = 0; i < 20; ++i) {
        system.UpdateParticles();
        system.DrawParticles(g);
    }
    // Whatever survives must have finite positions and lives, and the count cannot exceed the
    // 4000-particle pool.
    for (const Particle* p = system.FirstParticle(); p != nullptr; p = p->next) {
        EXPECT_TRUE(std::isfinite(p->x) && std::isfinite(p->y));
        EXPECT_TRUE(std::isfinite(p->life));
    }
    EXPECT_LE(system.LiveCount(), 4000);
}

TEST_F(ParticleSystemTest, GoldenSmallEffect)
{
    // The key spark serves the fx\spark.png path of both definitions.
    textures.images["spark"] = Kiva::Test::Sprite();
    EmitterDefinition glow = Definition(200, 1, 0.3f);
    std::strcpy(glow.emitter.texture, "fx\\spark.png");
    // Turns on scaling, rotation, tint and additive drawing, so the golden image covers each of
    // them.
    glow.particle.flags |= ParticleBlock::kScale | ParticleBlock::kRotate | ParticleBlock::kTint |
                           ParticleBlock::kAdditive;
    glow.particle.midTime = 0.3f;
    const float start[6] = {0.5f, 0, 255, 80, 0, 255};
    const float middle[6] = {1.2f, 1.5f, 255, 200, 40, 200};
    const float end[6] = {0.3f, 3, 80, 80, 255, 0};
    std::memcpy(glow.particle.keyStart, start, sizeof start);
    std::memcpy(glow.particle.keyMiddle, middle, sizeof middle);
    std::memcpy(glow.particle.keyEnd, end, sizeof end);
    glow.particle.damping = 0.97f;
    glow.particle.accelY = 0.02f;
    // Velocities come from a disc with radii 0.3 and 0.8.
    glow.emitter.velocityShape.kind = ShapeRecord::kDisc;
    glow.emitter.velocityShape.f[8] = 0.3f;
    glow.emitter.velocityShape.f[9] = 0.8f;
    EmitterDefinition plain = Definition(50, 1, 0.5f);
    std::strcpy(plain.emitter.texture, "fx\\spark.png");
    // Positions spread over a 30 by 6 rectangle from the start point and drift with velocity (0,
    // -0.2).
    plain.emitter.positionShape.kind = ShapeRecord::kRectangle;
    plain.emitter.positionShape.f[2] = 30;
    plain.emitter.positionShape.f[3] = 6;
    plain.emitter.velocityShape.f[1] = -0.2f;
    Effect effect = Make({glow, plain});

    // Seeded here so the golden image comes out the same on every run.
    SetRandomSeed(2024);
    // The start point (32, 24) is the centre of the 64 by 48 screen.
    ASSERT_NE(system.StartEffect(effect, 32, 24), nullptr);
    for (int i = 0; i < 25; ++i)
        system.UpdateParticles();
    Kiva::MemoryImage screen = Kiva::Test::Background(64, 48);
    screen.SetImageMode(false, false);
    Kiva::Graphics g(&screen);
    system.DrawParticles(g);
    // Drawing must leave the graphics in its default draw mode with colorizing off.
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_TRUE(Kiva::Test::MatchesGolden(screen, "particles_small"));
}

} // namespace
