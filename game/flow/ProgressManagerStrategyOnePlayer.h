#pragma once
// Progress of a single player: its position along the level's track, read every frame
// from GameStarted until the next reset, and 0 from a reset until play starts. Owned by
// ProgressManager.
#include <memory>

#include "framework/events/Subscription.h"
#include "game/flow/ProgressManagerStrategy.h"

namespace Vandrel {

class ProgressManagerStrategyOnePlayer : public ProgressManagerStrategy {
public:
    /// Base of the two states; each is created once, with the strategy as host.
    class ProgressManagerState {
    public:
        explicit ProgressManagerState(ProgressManagerStrategyOnePlayer& owner) : host(owner) {}
        virtual ~ProgressManagerState() = default;
        virtual void OnEnter() {}
        virtual void OnExit() {}
        virtual void OnUpdate() {}

    protected:
        ProgressManagerStrategyOnePlayer& host;
    };

    /// Not playing: progress stays where the reset put it.
    class ProgressManagerStateIdle : public ProgressManagerState {
    public:
        using ProgressManagerState::ProgressManagerState;
    };

    /// Playing: progress follows the player's track fraction.
    class ProgressManagerStateUpdate : public ProgressManagerState {
    public:
        using ProgressManagerState::ProgressManagerState;
        void OnUpdate() override;
    };

    ProgressManagerStrategyOnePlayer();
    ~ProgressManagerStrategyOnePlayer() override;

    void OnInit() override;
    void OnSubscribe() override;
    void OnUnsubscribe() override;
    void OnUpdate() override;
    float GetProgress() override { return progress; }

    /// The active state, or null before the first reset.
    ProgressManagerState* GetCurrentState() const { return currentState; }

private:
    void OnReset();
    void OnGameStarted();
    /// Runs the exit and enter steps even when `state` is already current.
    void ChangeState(ProgressManagerState* state);

    float progress = 0.0f;
    ProgressManagerState* currentState = nullptr;
    std::unique_ptr<ProgressManagerStateIdle> stateIdle;
    std::unique_ptr<ProgressManagerStateUpdate> stateUpdate;
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
