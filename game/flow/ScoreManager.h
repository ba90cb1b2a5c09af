#pragma once
// A level score: cleared at every reset and raised through one increase step. Nothing in
// the game scores yet; the counter is here for screens that may show one. One in the main
// scene; the score is process-wide (reset between tests by GameContext).
#include <string>

#include "engine/core/Component.h"
#include "framework/events/Subscription.h"
#include "game/ContextStatic.h"

namespace Vandrel {

class ScoreManager : public Engine::Component {
public:
    std::string TypeName() const override { return "ScoreManager"; }

    static int GetScore() { return score; }

    /// PreReset: the new level starts from 0.
    void OnPreReset();

    void Awake() override;

private:
    static void IncreaseScore(int count);

    static inline ContextStatic<int> score{"ScoreManager.score"};
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
