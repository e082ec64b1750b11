/*
 * Runs particle effects out of two fixed pools: CreatePools sizes the particle and emitter vectors
 * once, LoadEffect and LoadEffectBytes parse an effect's definitions and fetch one texture per
 * definition, and StartEffect claims one inactive emitter per definition. Each UpdateParticles
 * call first advances the particles on the doubly linked live list (first to last), then lets each
 * active emitter count down its delay and life and spawn particles into free pool slots. Spawn
 * appends to the list's tail and Unlink removes from it, both keeping liveCount and freeHint in
 * step. DrawParticles walks the same list and interpolates each particle's key frame from its age.
 * Particles and emitters hold pointers into an Effect's definitions, so UnloadEffect detaches them
 * before it clears those definitions.
 */
#include "game/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/graphics/Transform.h"
#include "game/scene/EffectReader.h"

namespace {

// Keeps the owed-particle count in the range where float steps of 1 are exact.
constexpr float kMaxSpawnDebt = 16777216.0f;

// Counts a timer down by one step and stops at zero, so the == 0 checks in the update methods are
// reached exactly; for example, 0.005 minus a step of 0.01 gives 0, not -0.005.
float RunDown(float value, float step)
{
    return std::max(value - step, 0.0f);
}

// NaN and infinities become 0, which the update methods treat as an already spent life or delay.
float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// Turns a key-frame value into a 0..255 channel, truncating the fraction: 300.7 gives 255, -4
// gives 0, 12.9 gives 12, and NaN or infinity gives 0.
int32_t ColorComponent(float value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, 0.0f, 255.0f));
}

// Compares by address, so it matches only definitions stored in this very vector, not equal copies
// held elsewhere.
bool IsInside(const Particle& p, const std::vector<EmitterDefinition>& definitions)
{
    for (const EmitterDefinition& definition : definitions)
        if (p.def == &definition.particle)
            return true;
    return false;
}

} // namespace

// A function-local static, built on the first call and shared by every later caller.
ParticleSystem& ParticleSystem::Instance()
{
    static ParticleSystem system;
    return system;
}

// Once either pool is non-empty, later calls return without resizing, so pointers into the pools
// held by the live list and the emitters stay valid. A negative count gives an empty pool.
void ParticleSystem::CreatePools(int32_t particleCount, int32_t emitterCount)
{
    if (!particles.empty() || !emitters.empty())
        return;
    particles.resize(static_cast<size_t>(std::max(particleCount, 0)));
    emitters.resize(static_cast<size_t>(std::max(emitterCount, 0)));
    // Each emitter gets a back pointer to this system.
    for (CEmmiter& emitter : emitters)
        emitter.system = this;
}

// A file that cannot be opened is passed on as zero bytes, so the result is whatever
// EffectReader::Parse makes of empty input, and the effect's textures are cleared either way.
bool ParticleSystem::LoadEffect(Effect& effect, const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return LoadEffectBytes(effect, {});
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return LoadEffectBytes(effect, bytes);
}

// Textures are cleared first and refilled only after a successful parse.
bool ParticleSystem::LoadEffectBytes(Effect& effect, const std::vector<uint8_t>& bytes)
{
    effect.textures.clear();
    if (!EffectReader::Parse(bytes.data(), bytes.size(), effect.definitions))
        return false;
    // One slot per definition, null by default; a definition with an empty texture key, or a
    // system with no texture source, keeps a null slot, and that later makes StartEffect return
    // null.
    effect.textures.assign(effect.definitions.size(), nullptr);
    for (size_t i = 0; i < effect.definitions.size(); ++i) {
        const std::string key = EffectReader::TextureKey(effect.definitions[i]);
        if (!key.empty() && textures != nullptr)
            effect.textures[i] = textures->GetImageByKey(key);
    }
    return true;
}

// Each definition gets the first inactive emitter from a fresh scan; StartEmitter sets active, so
// emitters claimed for earlier definitions are skipped. When the pool runs out or a texture is
// null, the emitters already started for earlier definitions stay active.
Effect* ParticleSystem::StartEffect(Effect& effect, float x, float y)
{
    if (effect.textures.size() != effect.definitions.size()) {
        if (messageBox)
            messageBox("Fill All Textures", "Error");
        return nullptr;
    }
    for (size_t i = 0; i < effect.definitions.size(); ++i) {
        auto emitter = std::find_if(emitters.begin(), emitters.end(), [](const CEmmiter& e) { return !e.active; });
        if (emitter == emitters.end() || effect.textures[i] == nullptr)
            return nullptr;
        StartEmitter(*emitter, x, y, effect.textures[i], effect.definitions[i]);
    }
    return &effect;
}

void ParticleSystem::StartEmitter(CEmmiter& e, float x, float y, Kiva::Image* texture,
                                  const EmitterDefinition& definition)
{
    const EmitterBlock& block = definition.emitter;
    e.active = true;
    e.texture = texture;
    e.particleDef = &definition.particle;
    e.emitterDef = &block;
    e.spawnRate = static_cast<float>(block.rate) / 100.0f;
    e.spawnDebt = 0;
    // A life or delay that is not a number would never run down.
    e.lifeTotal = e.lifeLeft = FiniteOrZero(block.emitterLife);
    e.lifeStep = 0.01f;
    e.delayTotal = e.delayLeft = FiniteOrZero(block.emitterDelay);
    e.delayStep = 0.01f;
    // The shape is prepared first and then moved to x, y; Spawn uses position.x and position.y as
    // the start point for the accel flags.
    e.position = EmitterShape::Prepare(block.positionShape);
    e.position.x = x;
    e.position.y = y;
    e.velocity = EmitterShape::Prepare(block.velocityShape);
}

// Particles that emitters spawn during this call are appended after the particle walk has
// finished, so they first move on the next call.
void ParticleSystem::UpdateParticles()
{
    for (Particle* p = first; p != nullptr;) {
        // The next pointer is read first, because UpdateParticle may Unlink p and clear its links.
        Particle* next = p->next;
        UpdateParticle(*p);
        p = next;
    }
    for (CEmmiter& e : emitters)
        if (e.active)
            UpdateEmitter(e);
}

void ParticleSystem::UpdateParticle(Particle& p)
{
    // A spent particle does not move on that update. It either restarts at full life while repeats
    // remain, or it is removed. For example, lifeMax 0 with repeats 2: the first two updates only
    // decrement repeats, and the third unlinks it.
    if (p.life == 0 || p.lifeMax == 0) {
        if (p.repeats > 0) {
            --p.repeats;
            p.life = p.lifeMax;
        } else {
            Unlink(p);
        }
        return;
    }
    p.life = RunDown(p.life, p.lifeStep);
    p.x += p.vx;
    p.y += p.vy;
    // Position moves by the old velocity first; the velocity is then damped and the acceleration
    // added, so acceleration shows in the position one update later.
    p.vx = p.vx * p.def->damping + p.ax;
    p.vy = p.vy * p.def->damping + p.ay;
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        Unlink(p);
}

void ParticleSystem::UpdateEmitter(CEmmiter& e)
{
    // The whole delay is used up before the life starts to run down, and nothing spawns while it
    // counts. A life of 0 deactivates the emitter on its first update after the delay; the
    // particles it spawned keep living.
    if (e.delayTotal != 0 && e.delayLeft != 0) {
        e.delayLeft = RunDown(e.delayLeft, e.delayStep);
        return;
    }
    if (e.lifeTotal == 0 || e.lifeLeft == 0) {
        e.active = false;
        return;
    }
    e.lifeLeft = RunDown(e.lifeLeft, e.lifeStep);
    // The bound shrinks as the debt is paid, so one update spawns about half
    // of what is owed. A full pool ends the round; the debt stays.
    for (float i = 0; i < std::trunc(e.spawnDebt); i += 1) {
        Particle* p = FreeParticle();
        if (p == nullptr)
            break;
        Spawn(*p, e);
        e.spawnDebt -= 1;
    }
    // The rate is added after spawning, so the first active update spawns nothing. Example with
    // rate 2.5: the debt is 2.5 after that update; the next update spawns 1 and leaves 1.5, which
    // becomes 4; the one after spawns 2 and leaves 2, which becomes 4.5.
    e.spawnDebt = std::min(e.spawnDebt + e.spawnRate, kMaxSpawnDebt);
}

Particle* ParticleSystem::FreeParticle()
{
    // The first free slot from the start of the pool; the hint only skips
    // slots known to be taken, and a full pool needs no scan.
    if (liveCount == static_cast<int32_t>(particles.size()))
        return nullptr;
    // A flags value of 0 marks a free slot, because Spawn always sets kTaken. The slot found
    // becomes the hint, and Spawn moves the hint one past it once the slot is taken.
    for (size_t i = freeHint; i < particles.size(); ++i)
        if (particles[i].flags == 0) {
            freeHint = i;
            return &particles[i];
        }
    return nullptr;
}

void ParticleSystem::Spawn(Particle& p, const CEmmiter& e)
{
    // Velocity is sampled before position from the emitter's prepared shapes. A position that is
    // not finite frees the slot again, before the particle is counted or linked.
    const ParticleBlock& def = *e.particleDef;
    p.def = &def;
    p.texture = e.texture;
    // The slot must read as taken even for a definition without bit 0.
    p.flags = def.flags | ParticleBlock::kTaken;
    p.repeats = def.repeats;
    p.lifeMax = p.life = FiniteOrZero(def.life);
    p.lifeStep = 0.01f;
    p.ax = def.accelX;
    p.ay = def.accelY;
    const Kiva::PointF velocity = e.velocity.Sample();
    p.vx = velocity.x;
    p.vy = velocity.y;
    const Kiva::PointF position = e.position.Sample();
    p.x = position.x;
    p.y = position.y;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        p.flags = 0;
        return;
    }
    // With either accel flag, the acceleration keeps only its length and is turned toward the
    // emitter's start point (to-start) or away from it (from-start); kAccelToStart wins when both
    // flags are set. The length is squared times an approximate 1/sqrt, so accel (3, 4) gives
    // about 5.
    if ((def.flags & (ParticleBlock::kAccelToStart | ParticleBlock::kAccelFromStart)) != 0) {
        const float squared = p.ax * p.ax + p.ay * p.ay;
        const float length = squared == 0 ? 0 : squared * EmitterShape::InvSqrtApprox(squared);
        const float sign = (def.flags & ParticleBlock::kAccelToStart) != 0 ? 1.0f : -1.0f;
        p.ax = sign * (e.position.x - p.x);
        p.ay = sign * (e.position.y - p.y);
        EmitterShape::ScaleToLength(p.ax, p.ay, length);
    }
    // Only a placed particle is counted, moves the hint past its slot and goes to the tail, so
    // list order is spawn order.
    ++liveCount;
    freeHint = static_cast<size_t>(&p - particles.data()) + 1;
    p.next = nullptr;
    p.previous = last;
    if (last != nullptr)
        last->next = &p;
    else
        first = &p;
    last = &p;
}

// Splices p out and patches first or last when p sits at an end. The slot is marked free and the
// hint lowered to it so FreeParticle can find it again. The caller must pass a particle that is on
// the list.
void ParticleSystem::Unlink(Particle& p)
{
    (p.previous != nullptr ? p.previous->next : first) = p.next;
    (p.next != nullptr ? p.next->previous : last) = p.previous;
    p.next = p.previous = nullptr;
    p.flags = 0;
    --liveCount;
    freeHint = std::min(freeHint, static_cast<size_t>(&p - particles.data()));
}

// Draws in list order, so the oldest particle is drawn first and later spawns are drawn after it.
void ParticleSystem::DrawParticles(Kiva::Graphics& g) const
{
    for (const Particle* p = first; p != nullptr; p = p->next)
        DrawParticle(g, *p);
}

void ParticleSystem::DrawParticle(Kiva::Graphics& g, const Particle& p) const
{
    // Age runs from 0 at spawn to 1 when the life is spent, and a zero lifeMax counts as fully
    // aged; for example, life 0.25 of lifeMax 1 gives age 0.75.
    const float age = p.lifeMax != 0 ? 1 - p.life / p.lifeMax : 1;
    float key[ParticleBlock::kKeyCount];
    KeyFrame(*p.def, age, key);

    // The draw mode and colorizing are set to 0 and off again at the end, so later drawing does
    // not inherit them.
    g.SetDrawMode((p.flags & ParticleBlock::kAdditive) != 0 ? 1 : 0);
    if ((p.flags & ParticleBlock::kTint) != 0) {
        g.SetColorizeImages(true);
        g.SetColor(Kiva::Color(ColorComponent(key[ParticleBlock::kKeyRed]), ColorComponent(key[ParticleBlock::kKeyGreen]),
                               ColorComponent(key[ParticleBlock::kKeyBlue]),
                               ColorComponent(key[ParticleBlock::kKeyAlpha])));
    } else {
        g.SetColorizeImages(false);
    }
    const bool scale = (p.flags & ParticleBlock::kScale) != 0;
    const bool rotate = (p.flags & ParticleBlock::kRotate) != 0;
    // A scaled or rotated particle is drawn through a transform at p.x, p.y and is skipped when a
    // key value it uses is not finite. A plain particle is offset by half the texture size: a 32
    // by 17 texture at (100, 50) is drawn at (84, 42).
    if (scale || rotate) {
        const float s = key[ParticleBlock::kKeyScale];
        const float angle = key[ParticleBlock::kKeyRotation];
        if ((!scale || std::isfinite(s)) && (!rotate || std::isfinite(angle))) {
            Kiva::Transform transform;
            if (scale)
                transform.Scale(s, s);
            if (rotate)
                transform.RotateRad(angle);
            g.DrawImageCelTransform(p.texture, p.x, p.y, 0, 0, transform);
        }
    } else if (p.texture != nullptr) {
        g.DrawImageCelF(p.texture, p.x - static_cast<float>(p.texture->GetWidth() >> 1),
                        p.y - static_cast<float>(p.texture->GetHeight() >> 1), 0, 0, false);
    }
    g.SetDrawMode(0);
    g.SetColorizeImages(false);
}

// Example with midTime 0.25: age 0.1 gives t = 0.4 between keyStart and keyMiddle; age 0.625 gives
// t = (0.625 - 0.25) / 0.75 = 0.5 between keyMiddle and keyEnd.
void ParticleSystem::KeyFrame(const ParticleBlock& def, float age, float key[ParticleBlock::kKeyCount])
{
    const float* from = def.keyMiddle;
    const float* to = def.keyEnd;
    float t = 0;
    if (age < def.midTime) {
        from = def.keyStart;
        to = def.keyMiddle;
        t = age / def.midTime;
    } else if (def.midTime != 1) { // a middle frame at the very end holds there
        t = (age - def.midTime) / (1 - def.midTime);
    }
    for (int k = 0; k < ParticleBlock::kKeyCount; ++k)
        key[k] = from[k] + (to[k] - from[k]) * t;
}

// Each active emitter gets a life of 0, so it ends on its next update; an emitter still in its
// delay ends only after the delay has run out.
void ParticleSystem::ClearParticles()
{
    while (first != nullptr)
        Unlink(*first);
    for (CEmmiter& e : emitters)
        if (e.active)
            e.lifeLeft = 0;
}

void ParticleSystem::UnloadEffect(Effect& effect)
{
    // Nothing may keep pointing into the definitions that go away.
    for (Particle* p = first; p != nullptr;) {
        Particle* next = p->next;
        if (IsInside(*p, effect.definitions))
            Unlink(*p);
        p = next;
    }
    for (CEmmiter& e : emitters)
        for (const EmitterDefinition& definition : effect.definitions)
            if (e.active && e.particleDef == &definition.particle)
                e.active = false;
    // Textures are released by the same key that LoadEffectBytes used to fetch them, once per
    // definition that has a non-null texture. The bound on both sizes also covers textures that a
    // failed load left empty.
    for (size_t i = 0; i < effect.definitions.size() && i < effect.textures.size(); ++i)
        if (effect.textures[i] != nullptr && textures != nullptr)
            textures->ReleaseImageByKey(EffectReader::TextureKey(effect.definitions[i]));
    effect.definitions.clear();
    effect.textures.clear();
}
