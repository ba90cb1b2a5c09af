#pragma once
// Plays the game by itself through the same taps a person makes: screen points injected
// into the pointer path, buttons pressed where they are drawn. It presses play when a
// level is offered; at each stage it shoots an enemy part and pairs it with a barrel, a
// wall or another enemy until the stage is clear; it takes the next level after a win
// and replays after a loss. It reports one JSON line per level played and asks the
// application to quit after the number of levels it was given. Each line also says how
// tight the level was: its enemies and the margin each stage left (LevelMargin).
//
// A subsystem of the runtime (rt.AddSubsystem<AutoplayBot>(levels, std::cout)); it runs
// at the start of each frame, after the script runner and before input routing.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "framework/events/Subscription.h"
#include "game/autoplay/LevelMargin.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Vandrel {

class Enemy;
class PlungerGun;

class AutoplayBot : public Engine::Subsystem {
public:
    /// How one level went.
    struct LevelResult {
        int level = 0;
        /// "won", "lost", or "stuck" (no progress for a long time).
        std::string result;
        int shots = 0;
        /// Game time from the start of play to the result.
        float seconds = 0.0f;
        /// Per stage, the time it leaves a player who does nothing (see LevelMargin).
        std::vector<StageMargin> stages;
        /// The least of those: how tight the level is.
        float margin = 0.0f;
        /// Enemies of the level.
        int enemies = 0;
        /// The stage of the level's boss; -1 without one (reported only with one).
        int bossStage = -1;
    };

    /// Plays `levels` levels (0: forever), writing a line per level to `report`.
    explicit AutoplayBot(int levels, std::ostream& report);
    ~AutoplayBot() override;

    /// After the script runner, before input so a tap is routed in its frame.
    static constexpr Engine::FramePhase kPhase = Engine::FramePhase::Bot;
    /// It closes ads, as a person would.
    bool RunsWhilePaused() const override { return true; }
    void OnFrameStart() override;

    /// True once every level asked for has been played.
    bool finished() const { return levels_ > 0 && static_cast<int>(results_.size()) >= levels_; }
    const std::vector<LevelResult>& results() const { return results_; }

    /// Seconds without a kill after which a level counts as stuck.
    float stuckSeconds = 90.0f;

    /// One tap: what to aim at and where on the screen.
    struct Aim {
        /// The wall, barrel or enemy (root) aimed at; may go while a pair is being shot.
        Engine::Ref<Engine::GameObject> target;
        glm::vec2 screen{0.0f};
    };

private:
    enum class Phase { WaitingForLevel, Offered, Playing, Result, Done };

    // Event handlers
    void OnPostPostReset();
    void OnGameStarted();
    void OnPlungerShoot();
    void OnEnemyKilled(Enemy* enemy, int stage);
    void OnGamePostSucceed();
    void OnPlayerWaitsForRevive();

    // Steps
    void Offer();
    void Fight();
    void AfterResult();
    void Finish(const std::string& result);

    // Aiming
    bool PlanPair();
    bool AimAt(const glm::vec3& world, Engine::GameObject* expect, Aim& out) const;
    bool AimAtEnemy(Enemy& enemy, bool headFirst, Aim& out) const;
    /// Presses now and releases on the next frame.
    void Tap(const glm::vec2& screen);
    /// Taps the active UI object called `name`; false when there is none.
    bool TapButton(const std::string& name);
    PlungerGun* Gun();

    int levels_ = 0;
    std::ostream& report_;
    std::vector<LevelResult> results_;
    Phase phase_ = Phase::WaitingForLevel;
    float phaseSince_ = 0.0f;
    float lastButtonTap_ = -10.0f;
    bool releasePending_ = false;

    // The level being played
    int level_ = 0;
    int shots_ = 0;
    float startedAt_ = 0.0f;
    float lastProgressAt_ = 0.0f;
    bool resetSeen_ = false;
    bool started_ = false;
    std::string pendingResult_;
    std::vector<StageMargin> margins_;  // measured when the level was built
    int bossStage_ = -1;

    // The pair being shot
    std::vector<Aim> pair_;
    size_t nextShot_ = 0;
    float nextShotAt_ = 0.0f;
    float busyUntil_ = 0.0f;
    int plan_ = 0;  // varies the choice when a plan keeps failing

    Engine::Ref<PlungerGun> gun_;
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
