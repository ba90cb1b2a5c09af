#pragma once
// One humanoid opponent made of detachable ball parts. It stands idle until the player
// reaches its stage, then walks straight at the player on every physics step; each lost
// limb root switches it to another gait by a fixed decision table, and losing its head
// (or all four limbs) kills it. Coming near the player tints it; reaching the player
// stops the fight.
//
// A pooled element: created by its pool when first needed, taken by a spawner per
// level and returned (switched off) at every reset; never destroyed during play. The
// eight states are created once with the enemy.
#include <memory>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "framework/events/Subscription.h"
#include "framework/pool/PoolableElement.h"
#include "framework/utils/StateMachine.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace Vandrel {

class EnemyBallPart;
class EnemySmile;
class GameSettings;
class Plunger;

class Enemy : public Korvask::Pool::PoolableElement {
public:
    // Animator parameter ids
    static constexpr int HitTriggerHash = Engine::Animator::StringToHash("hit");
    static constexpr int IsWalkBoolHash = Engine::Animator::StringToHash("isWalk");
    static constexpr int HasLeftLegBoolHash = Engine::Animator::StringToHash("hasLeftLeg");
    static constexpr int HasRightLegBoolHash = Engine::Animator::StringToHash("hasRightLeg");
    static constexpr int HasLeftHandBoolHash = Engine::Animator::StringToHash("hasLeftHand");
    static constexpr int HasRightHandBoolHash = Engine::Animator::StringToHash("hasRightHand");

    // States

    /// Base of the enemy's states; one instance of each lives as long as the enemy.
    class EnemyState {
    public:
        explicit EnemyState(Enemy& owner) : host(owner) {}
        virtual ~EnemyState() = default;
        /// Whether the state advances on the player and can reach them.
        virtual bool CheckEnemyKill() = 0;
        /// World units per second.
        virtual float GetMovementSpeed() = 0;
        virtual void OnEnter() {}
        virtual void OnExit() {}
        virtual void OnFixedUpdate();
        void CheckNearPlayer();
        void Move();

    protected:
        Enemy& host;
    };

    class EnemyStateIdle final : public EnemyState {
    public:
        using EnemyState::EnemyState;
        bool CheckEnemyKill() override { return false; }
        float GetMovementSpeed() override { return 0.0f; }
    };

    class EnemyStateWalk final : public EnemyState {
    public:
        using EnemyState::EnemyState;
        bool CheckEnemyKill() override { return true; }
        float GetMovementSpeed() override;
        void OnEnter() override;
    };

    class EnemyStateNoLeftLeg final : public EnemyState {
    public:
        using EnemyState::EnemyState;
        bool CheckEnemyKill() override { return true; }
        float GetMovementSpeed() override;
        void OnEnter() override;
    };

    class EnemyStateNoRightLeg final : public EnemyState {
    public:
        using EnemyState::EnemyState;
        bool CheckEnemyKill() override { return true; }
        float GetMovementSpeed() override;
        void OnEnter() override;
    };

    class EnemyStateTwoHands final : public EnemyState {
    public:
        using EnemyState::EnemyState;
        bool CheckEnemyKill() override { return true; }
        float GetMovementSpeed() override;
        void OnEnter() override;
    };

    class EnemyStateNoLeftHand final : public EnemyState {
    public:
        using EnemyState::EnemyState;
        bool CheckEnemyKill() override { return true; }
        float GetMovementSpeed() override;
        void OnEnter() override;
    };

    class EnemyStateNoRightHand final : public EnemyState {
    public:
        using EnemyState::EnemyState;
        bool CheckEnemyKill() override { return true; }
        float GetMovementSpeed() override;
        void OnEnter() override;
    };

    class EnemyStateKilled final : public EnemyState {
    public:
        using EnemyState::EnemyState;
        bool CheckEnemyKill() override { return false; }
        float GetMovementSpeed() override { return 0.0f; }
        void OnEnter() override;
    };

    Enemy();
    ~Enemy() override;
    std::string TypeName() const override { return "Enemy"; }

    // Lifecycle
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    // Pool
    /// A new life: flags cleared, new colour, animator parameters and every part reset, Idle.
    void OnRetrieved() override;

    // Orders and reactions
    void OnHitByPlunger(Plunger& plunger);
    void OnPulledByPlunger(Plunger& plunger);
    /// Kills the enemy by detaching its head.
    void OnCrash();
    /// Starts walking at the player, from any state.
    void OnWalk();
    /// Replaces the animator's controller.
    void SetAnimator(std::shared_ptr<const Engine::AnimatorControllerAsset> controller);
    /// The same, for a controller named by its path in the assets folder.
    void SetAnimator(const std::string& controllerPath);

    // Queries
    bool IsKilled() const { return stateMachine.Is(stateKilled.get()); }
    glm::vec4 GetStartColor() const { return startColor; }
    /// The tutorial's "leg" point: the middle of the left leg chain (none for a one-part chain).
    EnemyBallPart* GetRigthLegCenterPart() const;
    /// The end of the left arm chain, from the root's child on (none without a child).
    EnemyBallPart* GetRigthHandEndPart() const;
    const EnemyState* GetCurrentState() const { return stateMachine.Current(); }
    /// Whether `enemy` is an enemy that exists now (for code handed a bare pointer, such
    /// as the event trace's formatter).
    static bool Exists(const Enemy* enemy);
    Engine::Animator* GetAnimator() const { return animator.Get(); }
    bool IsNearPlayer() const { return isNearPlayer; }
    bool IsPlayerKilled() const { return isPlayerKilled; }

    // Serialised fields
    Engine::Ref<EnemyBallPart> head;
    Engine::Ref<EnemyBallPart> leftHand;
    Engine::Ref<EnemyBallPart> rightHand;
    Engine::Ref<EnemyBallPart> leftLeg;
    Engine::Ref<EnemyBallPart> rightLeg;
    Engine::Ref<EnemyBallPart> body;
    /// Point the enemy-tracking camera aims at.
    Engine::Ref<Engine::Transform> cameraLookAt;
    Engine::Ref<EnemySmile> enemySmile;

    // Run-time fields
    bool isNearPlayer = false;
    bool isPlayerKilled = false;
    glm::vec4 startColor{1.0f};
    /// Every part under the enemy's object, depth first, found at creation.
    std::vector<Engine::Ref<EnemyBallPart>> parts;
    Engine::Ref<Engine::Animator> animator;
    const GameSettings* settings = nullptr;

    Korvask::Utils::StateMachine<EnemyState> stateMachine;
    std::unique_ptr<EnemyStateIdle> stateIdle;
    std::unique_ptr<EnemyStateWalk> stateWalk;
    std::unique_ptr<EnemyStateNoLeftLeg> stateNoLeftLeg;
    std::unique_ptr<EnemyStateNoRightLeg> stateNoRightLeg;
    std::unique_ptr<EnemyStateTwoHands> stateTwoHands;
    std::unique_ptr<EnemyStateNoLeftHand> stateNoLeftHand;
    std::unique_ptr<EnemyStateNoRightHand> stateNoRightHand;
    std::unique_ptr<EnemyStateKilled> stateKilled;

    /// Raised once when the enemy enters Killed (for its spawner; outside the catalogue,
    /// so not traced).
    Engine::Signal<> onKilled;

private:
    void ChangeState(EnemyState& state);
    void SubscribeOnParts();
    void OnHeadDetached();
    void OnLeftHandDetached();
    void OnRightHandDetached();
    void OnLeftLegDetached();
    void OnRightLegDetached();
    void MakeStateChangeDecision();
    bool IsLegsDetached() const;
    bool IsHandsDetached() const;
    bool IsLegsAttached() const;
    bool IsHandsAttached() const;
    bool IsAllLimbsDetached() const;
    static bool IsPartDetached(const Engine::Ref<EnemyBallPart>& part);
    static std::unordered_set<const Enemy*>& Living();

    /// The parts' detach notifications, heard until the enemy goes.
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
