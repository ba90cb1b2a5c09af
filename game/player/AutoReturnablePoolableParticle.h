#pragma once
// A pooled particle effect that goes back to its pool once its particle system's cycle
// is over. Requires a ParticleSystem on its object; owned by its pool.
#include "engine/core/Ref.h"
#include "framework/pool/PoolableElement.h"

namespace Engine {
class ParticleSystem;
}

namespace Vandrel {

class AutoReturnablePoolableParticle : public Korvask::Pool::PoolableElement {
public:
    std::string TypeName() const override { return "AutoReturnablePoolableParticle"; }

    void Awake() override;

    /// Starts the particle system and returns the element after its duration.
    void Play();
    /// Stops the particle system.
    void Stop();

    /// The particle system on the same object.
    Engine::Ref<Engine::ParticleSystem> particle;
};

}  // namespace Vandrel
