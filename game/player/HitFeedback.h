#pragma once
// What makes a hit felt on screen, and nothing else: a burst of small particles and a
// short squash where a plunger sticks (in the colour of what it hit), a shake of the
// rendered view on a barrel explosion and a smaller one on a kill, and a floating word
// for each kill ("NICE!", "BOOM!" for a barrel's, "DOUBLE!" for the second of one pull).
// What happens at a stage the player has not reached yet shows nothing: the feedback
// belongs to the fight in front of the player.
// It changes no event, timing, time scale or physics: the shake moves only what the game
// camera draws (never where it aims), the squash only models without colliders, and its
// pooled pieces never draw from the game's random numbers.
//
// One per scene, on an object that lives for the run; the plunger and the barrel tell it
// through Current(). Its bursts are made once, at creation, and reused.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"

namespace Engine {
class ParticleSystem;
class Transform;
}  // namespace Engine

namespace Vandrel {

class Enemy;
class IPlungerInteractable;

class HitFeedback : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "HitFeedback"; }

    /// Bursts in the pool; a new hit takes the oldest.
    static constexpr int BurstCount = 6;
    /// Particles in one burst.
    static constexpr int BurstParticles = 14;
    /// Seconds a squash lasts.
    static constexpr float SquashSeconds = 0.15f;
    /// Seconds a shake takes to fade to nothing.
    static constexpr float ShakeSeconds = 0.3f;
    /// Shake size (world units at its start) for a barrel explosion and for a kill.
    static constexpr float ExplosionShake = 0.35f;
    static constexpr float KillShake = 0.12f;
    /// Kills this close together (seconds) come from one pull.
    static constexpr float DoubleKillWindow = 0.35f;

    /// The scene's feedback, or null when it has none.
    static HitFeedback* Current();

    // What happened
    /// A plunger stuck to `target` at `point`.
    void OnPlungerStuck(const glm::vec3& point, IPlungerInteractable& target);
    /// A barrel exploded at `point` on an enemy of `stage`.
    void OnBarrelExploded(const glm::vec3& point, int stage);

    // What it shows now (for tests and the renderer)
    /// The offset the game camera is drawn from, on top of where it is.
    glm::vec3 ViewShake() const { return viewShake; }
    /// The word the last kill showed (empty before the first).
    const std::string& LastWord() const { return lastWord; }
    Engine::ParticleSystem* Burst(int index) const;

    // Lifecycle
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    struct Squash {
        Engine::Ref<Engine::Transform> model;
        glm::vec3 scale{1.0f};
        float age = 0.0f;
    };

    void OnEnemyKilled(Enemy* enemy, int stage);
    /// Whether the player has reached `stage` (a run without a player counts as reached).
    static bool Reached(int stage);
    void Shake(float size);
    void ShowWord(const char* word, const glm::vec3& at);
    void StartSquash(IPlungerInteractable& target);

    std::array<Engine::Ref<Engine::ParticleSystem>, BurstCount> bursts;
    int nextBurst = 0;
    std::array<Squash, 12> squashes;
    float shake = 0.0f;      // size now
    float shakeStart = 0.0f;  // size at the start of the current shake
    float shakeAge = 0.0f;
    glm::vec3 viewShake{0.0f};
    float lastKillTime = -1e9f;
    float lastExplosionTime = -1e9f;
    std::string lastWord;

    static inline HitFeedback* current = nullptr;
};

}  // namespace Vandrel
