#pragma once
// Holds one level's life cycle: turns the play press into GameStarted, the player's
// arrival at the finish into GameSucceed, and a confirmed reset request into the reset
// cascade PreReset, Reset, PostReset, PostPostReset. Decides when the stored level number
// advances: at the win itself, so a run ended on the success screen keeps it. Exactly one in the main scene, alive for the whole run; its four flags are
// process-wide (reset between tests by GameContext).
#include <string>

#include "engine/core/Component.h"
#include "framework/events/Subscription.h"
#include "game/ContextStatic.h"

namespace Vandrel {

class GameManager : public Engine::Component {
public:
    std::string TypeName() const override { return "GameManager"; }

    // Level flags
    /// The player pressed play in the current level.
    static bool IsGameStarted() { return isGameStarted; }
    /// The current level has been won.
    static bool IsGameSucceed() { return isGameSucceed; }
    /// The current level has been lost.
    static bool IsGameLosed() { return isGameLosed; }

    // Lifecycle
    /// Subscribes the five handlers; they stay for the whole run.
    void Awake() override;

private:
    void OnResetAvailable();
    void OnReset();
    void OnRequestForceReset();
    void StartGame();
    void SuccessGame();
    void LoseGame();
    void RequestLevelIncrease();

    static inline ContextStatic<bool> isResetAvailable{"GameManager.isResetAvailable"};
    static inline ContextStatic<bool> isGameStarted{"GameManager.isGameStarted"};
    static inline ContextStatic<bool> isGameSucceed{"GameManager.isGameSucceed"};
    static inline ContextStatic<bool> isGameLosed{"GameManager.isGameLosed"};
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
