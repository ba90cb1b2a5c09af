#pragma once
// One ball-shaped body part of an enemy, and a plunger target. While attached it sits
// in the enemy's animated hierarchy as a kinematic body; when it detaches it drops out
// of the hierarchy, becomes a free body, flashes, shrinks away and, one
// enemyKillAnimationDelay later, breaks its chain neighbours and childLimbsParts loose:
// the timed cascade by which limbs fall off and a killed enemy falls apart. A part torn
// off by a pull travels with its plunger (joined to it until the pull ends), so a pull
// toward a wall drags the part into the wall and two torn parts meet.
//
// Owned by its GameObject inside an enemy template (pooled with the enemy, never
// destroyed during play). The three states are created once with the part.
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "framework/utils/StateMachine.h"
#include "game/player/IPlungerInteractable.h"

namespace Engine {
class FixedJoint;
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Vandrel {

class Enemy;
class GameSettings;

class EnemyBallPart : public IPlungerInteractable {
public:
    // States

    /// Base of the part's states; one instance of each lives as long as the part.
    class EnemyBallPartState {
    public:
        explicit EnemyBallPartState(EnemyBallPart& owner) : host(owner) {}
        virtual ~EnemyBallPartState() = default;
        virtual void OnEnter() {}
        virtual void OnExit() {}

    protected:
        EnemyBallPart& host;
    };

    class EnemyBallPartStateAttached final : public EnemyBallPartState {
    public:
        using EnemyBallPartState::EnemyBallPartState;
    };

    /// Drops out of the hierarchy, frees the body, flashes, shrinks and breaks the neighbours.
    class EnemyBallPartStateDetached final : public EnemyBallPartState {
    public:
        using EnemyBallPartState::EnemyBallPartState;
        void OnEnter() override;
    };

    /// Tints toward the near-player colour.
    class EnemyBallPartStateNearPlayer final : public EnemyBallPartState {
    public:
        using EnemyBallPartState::EnemyBallPartState;
        void OnEnter() override;
    };

    EnemyBallPart();
    ~EnemyBallPart() override;
    std::string TypeName() const override { return "EnemyBallPart"; }

    /// The sound table's moment for a part torn off its enemy.
    static constexpr const char* kTornOffMoment = "LimbTornOff";

    // Lifecycle
    void Awake() override;

    // Queries
    Enemy* GetEnemy() const { return enemy.Get(); }
    bool IsDetached() const { return stateMachine.Is(stateDetached.get()); }
    const EnemyBallPartState* GetCurrentState() const { return stateMachine.Current(); }

    // Orders
    /// Back to a new life: pending steps cancelled, pose restored, kinematic, start colour, Attached.
    void OnReset();
    /// Detaches the part (nothing when it already is).
    void OnLimbBroken();
    /// Tints the part toward the near-player colour.
    void OnNearPlayerKill();

    // Plunger target
    bool IsStatic() override { return false; }
    bool IsSuckable() override { return !stateMachine.Is(stateDetached.get()); }
    bool IsTornOffByPulls() override { return true; }
    void OnPlangerSucked(Plunger& plunger) override;
    /// Asks the plunger's magazine whether it has a plunger on a barrel, then as OnPullStarting.
    void OnStartPullByPlunger(Plunger& plunger) override;
    /// The enemy hears of the pull; the part breaks off and joins its plunger unless the
    /// magazine is on a barrel.
    void OnPullStarting(Plunger& plunger, bool magazineOnDraggedTarget) override;
    /// Lets go of the plunger: the part flies on freely.
    void OnFinishPullByPlunger(Plunger&) override { LetGoOfPlunger(); }

    // Serialised fields
    /// Next part along the chain, one step further from the torso.
    Engine::Ref<EnemyBallPart> childPart;
    /// The part whose childPart this part is.
    Engine::Ref<EnemyBallPart> parentPart;
    /// Further parts (as a rule other limbs' roots) that break loose after this one.
    std::vector<Engine::Ref<EnemyBallPart>> childLimbsParts;
    /// The visual sub-object whose colour is set and tweened.
    Engine::Ref<Korvask::Core::Base> model;

    // Saved at creation
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Ref<Engine::Transform> parent;
    Engine::Ref<Enemy> enemy;
    Engine::Ref<Engine::Rigidbody> body;
    const GameSettings* settings = nullptr;
    /// Joins a torn-off part to the plunger pulling it, from the start of the pull to its end.
    Engine::Ref<Engine::FixedJoint> joint;

    // States
    Korvask::Utils::StateMachine<EnemyBallPartState> stateMachine;
    std::unique_ptr<EnemyBallPartStateAttached> stateAttached;
    std::unique_ptr<EnemyBallPartStateDetached> stateDetached;
    std::unique_ptr<EnemyBallPartStateNearPlayer> stateNearPlayer;

    /// Raised every time the part enters Detached (for its enemy; outside the catalogue).
    Engine::Signal<> onDetached;

private:
    void ChangeState(EnemyBallPartState& state);
    void JoinToPlunger(Plunger& plunger);
    void LetGoOfPlunger();
    void SaveTransform();
    void RestoreTransform();
    void Animate();
    void DetachConnections();
    void SetModelColor(const glm::vec4& color);
    Engine::TweenHandle ModelColor(const glm::vec4& color, float duration);
};

}  // namespace Vandrel
