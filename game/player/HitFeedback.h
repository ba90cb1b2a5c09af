#pragma once
// What makes a hit felt on screen, and nothing else: a burst where a plunger sticks (in
// the colour of what it hit, lightened, sized to stay visible at any distance) and a
// short punch of scale on the struck part; at a kill, a pop of pieces at the body in the
// frame it dies, a shake of the rendered view (stronger for a barrel), a floating word
// chosen by what happened (ChooseWord) and, for kills in quick succession, a combo
// count; a stage cleared with one magazine gets its own word. What happens at a stage the
// player has not reached yet shows nothing: the feedback belongs to the fight in front of
// the player.
//
// It changes no event, timing, time scale or physics: the shake moves only what the game
// camera draws (never where it aims), the punch only models without colliders, and its
// pooled pieces never draw from the game's random numbers.
//
// One per scene, on an object that lives for the run; the plunger and the barrel tell it
// through Current(). Its bursts are made once, at creation, and reused.
#include <array>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"
#include "framework/events/Subscription.h"
#include "game/ContextStatic.h"

namespace Engine {
class ParticleSystem;
class Transform;
}  // namespace Engine

namespace Vandrel {

class Enemy;
class IPlungerInteractable;
enum class KillKind;

class HitFeedback : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "HitFeedback"; }

    /// Bursts in the pool; a new hit takes the oldest.
    static constexpr int BurstCount = 6;
    /// Particles in one burst, and in one death pop.
    static constexpr int BurstParticles = 22;
    static constexpr int PopParticles = 40;
    /// The smallest a burst spreads, as a share of the screen's width at the hit.
    static constexpr float BurstScreenShare = 0.06f;
    /// Seconds a punch lasts, and how much the part swells at its height.
    static constexpr float PunchSeconds = 0.16f;
    static constexpr float PunchScale = 0.35f;
    /// Seconds a shake takes to fade to nothing.
    static constexpr float ShakeSeconds = 0.3f;
    /// Shake size (world units at its start) for a barrel explosion and for a kill.
    static constexpr float ExplosionShake = 0.35f;
    static constexpr float KillShake = 0.14f;
    /// Kills this close together (seconds) come from one pull.
    static constexpr float DoubleKillWindow = 0.35f;
    /// Kills each within this many seconds of the one before make a combo.
    static constexpr float ComboWindow = 2.5f;
    /// A plunger on the head this recently makes the kill a head shot.
    static constexpr float HeadShotWindow = 2.0f;
    /// Word sizes, canvas units (the canvas is 1920 tall): a kill's word and the stage's
    /// word stand at least 5 % of the screen tall, the combo count under the word.
    static constexpr float WordSize = 150.0f;
    static constexpr float StageWordSize = 140.0f;
    static constexpr float ComboSize = 84.0f;
    /// How far under the enemy's head a kill's word starts (canvas units).
    static constexpr float WordDrop = 230.0f;

    /// What the word of a kill is chosen by.
    struct KillFacts {
        KillKind cause;
        /// Kills within DoubleKillWindow, this one included (2: a double).
        int sameMoment = 1;
        /// Kills in the current combo, this one included.
        int combo = 1;
        /// A plunger stuck to its head shortly before.
        bool headShot = false;
        /// It died of its four limbs, head still on.
        bool limbless = false;
    };
    /// The word a kill of the player's shows; empty for the revive's (they share ReviveWord).
    static std::string ChooseWord(const KillFacts& facts);
    /// The word of the revive's kills (once for the stage it clears).
    static constexpr const char* ReviveWord = "REVIVED!";
    /// The word of a stage cleared with one magazine.
    static constexpr const char* OneMagazineWord = "PERFECT!";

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
    /// The combo count shown with it (1: none shown).
    int LastCombo() const { return combo; }
    Engine::ParticleSystem* Burst(int index) const;
    Engine::ParticleSystem* Pop() const { return pop.Get(); }

    // Lifecycle
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    struct Punch {
        Engine::Ref<Engine::Transform> model;
        glm::vec3 scale{1.0f};
        float age = 0.0f;
    };

    void OnEnemyKilled(Enemy* enemy, int stage);
    /// Whether the player has reached `stage` (a run without a player counts as reached).
    static bool Reached(int stage);
    void OnPlayerReachedStage(int stage);
    void OnPlungerShoot();
    void OnStageCleared(int stage);
    void Shake(float size);
    /// A floating text at the screen height of `at` (the middle of the screen for none).
    void ShowText(const std::string& text, std::optional<glm::vec3> at, float size, const glm::vec2& offset, bool pop);
    void StartPunch(IPlungerInteractable& target);
    /// Spread that keeps `size` world units at `point` at least `share` of the screen's width.
    static float ScaleForScreen(const glm::vec3& point, float size, float share);

    std::array<Engine::Ref<Engine::ParticleSystem>, BurstCount> bursts;
    int nextBurst = 0;
    Engine::Ref<Engine::ParticleSystem> pop;
    std::array<Punch, 12> punches;
    float shake = 0.0f;       // size now
    float shakeStart = 0.0f;  // size at the start of the current shake
    float shakeAge = 0.0f;
    glm::vec3 viewShake{0.0f};
    float lastKillTime = -1e9f;
    float lastReviveTime = -1e9f;
    int sameMoment = 0;
    int combo = 0;
    Engine::Ref<Enemy> headHit;
    float headHitTime = -1e9f;
    std::string lastWord;
    // The stage being fought: shots fired at it, and the magazine size then.
    int stageShots = 0;
    int magazineSize = 0;
    Korvask::Subscriptions subscriptions;

    static inline ContextStatic<HitFeedback*> current{"HitFeedback.current", nullptr};
};

}  // namespace Vandrel
