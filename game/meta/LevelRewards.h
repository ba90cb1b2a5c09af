#pragma once
// What a won level earns beyond its coins: stars by a stated rule, and a step of the unlock
// bar. Counts the shots and revives of the level being played (from GameStarted) and, on
// GameSucceed, settles its stars and fills the bar. Stars:
//   one for winning, one for winning without a revive, one for at most the level's par of
//   shots (RewardSettings::parShots, taken from the bot's report; no par, no third star).
// One in the main scene's managers; the level's record is process-wide (reset between
// tests by GameContext).
#include <string>

#include "engine/core/Component.h"
#include "framework/events/Subscription.h"
#include "game/ContextStatic.h"

namespace Vandrel {

class RewardSettings;

class LevelRewards : public Engine::Component {
public:
    std::string TypeName() const override { return "LevelRewards"; }

    /// The stars of a won level: 1 + (no revive) + (shots within a par above 0).
    static int Stars(bool revived, int shots, int par);

    // The level being played, or the one just won
    static int Level() { return level; }
    static int Shots() { return shots; }
    static bool Revived() { return revived; }
    static int Par() { return par; }
    /// Stars of the last won level (0 before a win of this level).
    static int LastStars() { return lastStars; }

    /// The registered settings, or built-in defaults when none is registered.
    static const RewardSettings& Settings();

    void Awake() override;

private:
    void OnGameStarted();
    void OnPlungerShoot();
    void OnPreReviveAccepted();
    void OnGameSucceed();

    static inline ContextStatic<int> level{"LevelRewards.level"};
    static inline ContextStatic<int> shots{"LevelRewards.shots"};
    static inline ContextStatic<bool> revived{"LevelRewards.revived"};
    static inline ContextStatic<int> par{"LevelRewards.par"};
    static inline ContextStatic<int> lastStars{"LevelRewards.lastStars"};
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
