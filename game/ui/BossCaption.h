#pragma once
// Announces a boss level. On the start screen it shows its caption ("BOSS LEVEL") while a
// level with the boss is offered; on the in-game layer (`onBossStage`) it pops its caption
// ("BOSS FIGHT!") up for `showSeconds` when the player reaches the boss's stage. Which
// level has a boss is read from the level built (BossLevel), so the words always match
// what the player meets. Owned by its object on a screen; the caption is a child of it.
#include <string>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"
#include "framework/events/Subscription.h"

namespace Engine {
class GameObject;
}

namespace Vandrel::UI {

class BossCaption : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "UI.BossCaption"; }

    /// The words shown, switched on and off (layout data).
    Engine::Ref<Engine::GameObject> caption;
    /// False: up while a boss level is offered. True: up for a while at the boss's stage.
    bool onBossStage = false;
    /// How long the stage's caption stays up (seconds of game time).
    float showSeconds = 2.0f;

    void Awake() override;

private:
    void OnPostReset();
    void OnPlayerReachedStage(int stage);
    void Show(bool shown);

    int bossStage = -1;
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel::UI
