// The particle system: fixed pools of particles and emitters, the live list,
// effect loading, starting, updating, drawing and clearing. Needs Graphics
// and a texture source; allocates only in CreatePools and LoadEffect.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "game/scene/CEmmiter.h"
#include "game/scene/Effect.h"
#include "game/scene/Particle.h"
#include "game/scene/TextureSource.h"

class ParticleSystem {
public:
    // Shows text in a box with the caption and an OK button.
    using MessageBox = std::function<void(const std::string& text, const std::string& caption)>;

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // The game's one system.
    static ParticleSystem& Instance();

    // textures must outlive the effects loaded through it; may be null (no textures).
    void SetTextureSource(TextureSource* source) { textures = source; }
    // May be empty (messages are dropped).
    void SetMessageBox(MessageBox box) { messageBox = std::move(box); }

    // Only the first call allocates.
    void CreatePools(int32_t particleCount, int32_t emitterCount);
    bool LoadEffect(Effect& effect, const std::string& path);
    // Takes the definitions from bytes of an effect file (see LoadEffect).
    bool LoadEffectBytes(Effect& effect, const std::vector<uint8_t>& bytes);
    // The effect, or null when not every definition got an emitter.
    Effect* StartEffect(Effect& effect, float x, float y);
    void StartEmitter(CEmmiter& emitter, float x, float y, Kiva::Image* texture, const EmitterDefinition& definition);
    void UpdateParticles();
    void DrawParticles(Kiva::Graphics& g) const;
    void ClearParticles();
    void UnloadEffect(Effect& effect);

    // The six key values (ParticleBlock::Key order) at age 0..1: from keyStart
    // to keyMiddle before midTime, from keyMiddle to keyEnd after it.
    static void KeyFrame(const ParticleBlock& def, float age, float key[ParticleBlock::kKeyCount]);

    // Read access for tests, tools and benchmarks.
    const Particle* FirstParticle() const { return first; }
    int32_t LiveCount() const { return liveCount; }
    std::vector<CEmmiter>& Emitters() { return emitters; }

private:
    Particle* FreeParticle();
    void Spawn(Particle& p, const CEmmiter& e);
    void Unlink(Particle& p);
    void UpdateParticle(Particle& p);
    void UpdateEmitter(CEmmiter& e);
    void DrawParticle(Kiva::Graphics& g, const Particle& p) const;

    std::vector<Particle> particles;
    std::vector<CEmmiter> emitters;
    Particle* first = nullptr;
    Particle* last = nullptr;
    int32_t liveCount = 0;
    size_t freeHint = 0; // no free slot lies below this index
    TextureSource* textures = nullptr;
    MessageBox messageBox;
};
