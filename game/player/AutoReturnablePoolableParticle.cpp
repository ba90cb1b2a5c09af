/*
 * Plays a pooled effect and hands it back to its pool after the particle system's duration.
 */
#include "game/player/AutoReturnablePoolableParticle.h"

#include "engine/render/ParticleSystem.h"
#include "framework/pool/PoolsManager.h"

namespace Vandrel {

void AutoReturnablePoolableParticle::Awake() {
    particle = GetComponent<Engine::ParticleSystem>();
    if (!particle) {
        throw Engine::MissingKeyError("AutoReturnablePoolableParticle '" + name() + "' needs a ParticleSystem");
    }
}

void AutoReturnablePoolableParticle::Play() {
    particle->Play();
    // The return is timed by this delay alone; it does not ask whether particles are still alive,
    // and Stop does not touch it.
    Sequence({Delay(particle->duration), OnFinish([this] { Korvask::Pool::PoolsManager::ReturnElement(*this); })});
}

void AutoReturnablePoolableParticle::Stop() { particle->Stop(); }

}  // namespace Vandrel
