#pragma once
// The player character on the level's track: rides it on a SplineFollower (same object),
// stops at every stage that still has living enemies, rides on when the stage is cleared,
// waits for a revive decision when an enemy reaches it, and announces the finish. Exactly
// one in the main scene, published through GetPlayer(). Its five states live in this file;
// each is created once with the player and reused.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "framework/core/Base.h"
#include "framework/events/Subscription.h"
#include "framework/utils/StateMachine.h"
#include "game/ContextStatic.h"

namespace Engine {
class SplineFollower;
class SplineUser;
}  // namespace Engine

namespace Vandrel {

class Enemy;
class GameSettings;
class Player;

/// Base of the player's states; the host is the owning player.
class PlayerState {
public:
    explicit PlayerState(Player& owner) : host(owner) {}
    virtual ~PlayerState() = default;
    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}

protected:
    Player& host;
};

/// Standing still: following off.
class PlayerStateIdle : public PlayerState {
public:
    using PlayerState::PlayerState;
    void OnEnter() override;
};

/// Riding on to the next stage (after the start delay, except on a level's first ride).
class PlayerStateMove : public PlayerState {
public:
    using PlayerState::PlayerState;
    void OnEnter() override;
};

/// At the end of the track: following off, the level is won.
class PlayerStateFinishReached : public PlayerState {
public:
    using PlayerState::PlayerState;
    void OnEnter() override;
};

/// The revive was declined; stays until the next reset, unless a revive is accepted after
/// all (the failure screen keeps offering it).
class PlayerStateKilled : public PlayerState {
public:
    using PlayerState::PlayerState;
    void OnEnter() override;
    void OnExit() override;

private:
    void OnPreReviveAccepted();
    Korvask::Subscriptions subscriptions;
};

/// An enemy reached the player; listens for the revive decision while in this state.
class PlayerStateWaitForRevive : public PlayerState {
public:
    using PlayerState::PlayerState;
    void OnEnter() override;
    void OnExit() override;

private:
    friend class Player;
    void OnReviveDeclined();
    void OnPostReviveAccepted();
    Korvask::Subscriptions subscriptions;
};

class Player : public Korvask::Core::Base {
public:
    Player();
    ~Player() override;
    std::string TypeName() const override { return "Player"; }

    // Queries
    /// The player of the scene (null when there is none).
    static Player* GetPlayer() { return player; }
    /// True while in the move state, the start delay included.
    bool IsMoving() const { return stateMachine.Is(stateMove.get()); }
    /// The last stage reached, counted from 0; -1 from a reset until the first stage trigger.
    int GetStageIndex() const { return stageIndex; }
    /// Position along the track, 0 at its start and 1 at its end.
    float GetSplinePercentage() const;

    // Orders
    /// An enemy came within the kill distance (the enemy itself is not used).
    void OnEnemyTouchPlayer(Enemy* enemy);
    /// Switches state (exit, switch, enter); a change to the current state does nothing.
    void ChangeState(PlayerState* state);

    // States (created with the player, reused)
    PlayerState* GetCurrentState() const { return stateMachine.Current(); }
    PlayerStateIdle* StateIdle() const { return stateIdle.get(); }
    PlayerStateMove* StateMove() const { return stateMove.get(); }
    PlayerStateFinishReached* StateFinishReached() const { return stateFinishReached.get(); }
    PlayerStateKilled* StateKilled() const { return stateKilled.get(); }
    PlayerStateWaitForRevive* StateWaitForRevive() const { return stateWaitForRevive.get(); }
    Engine::SplineFollower& GetSplineFollower() const { return *splineFollower; }

    // Lifecycle
    /// Looks up the follower and the settings, creates the states, publishes itself and
    /// subscribes PostReset, GameStarted and StageCleared.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

private:
    friend class PlayerStateIdle;
    friend class PlayerStateMove;
    friend class PlayerStateFinishReached;
    friend class PlayerStateKilled;
    friend class PlayerStateWaitForRevive;

    void OnPostReset();
    void OnGameStarted();
    void OnStageCleared(int stage);
    void OnSplineTriggerCross(Engine::SplineUser& follower);
    void OnFinishReached(double percentage);

    int stageIndex = -1;
    Engine::SplineFollower* splineFollower = nullptr;
    const GameSettings* settings = nullptr;
    Korvask::Utils::StateMachine<PlayerState> stateMachine;
    std::unique_ptr<PlayerStateIdle> stateIdle;
    std::unique_ptr<PlayerStateMove> stateMove;
    std::unique_ptr<PlayerStateFinishReached> stateFinishReached;
    std::unique_ptr<PlayerStateKilled> stateKilled;
    std::unique_ptr<PlayerStateWaitForRevive> stateWaitForRevive;

    static inline ContextStatic<Player*> player{"Player.player"};
    Korvask::Subscriptions subscriptions;
    /// The stage triggers of the tracks ridden so far that still exist.
    std::vector<Engine::Connection> stageListeners;
};

}  // namespace Vandrel
