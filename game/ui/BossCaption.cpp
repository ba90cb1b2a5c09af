/*
 * Refreshes the boss's stage at each reset; the start-screen caption follows it directly, while
 * the in-game one waits until that stage is reached.
 */
#include "game/ui/BossCaption.h"

#include "engine/core/GameObject.h"
#include "framework/events/Events.h"
#include "game/flow/BossLevel.h"

namespace Vandrel::UI {

using Korvask::Events;

void BossCaption::Awake() {
    subscriptions.Add(Events::PostReset, this, &BossCaption::OnPostReset);
    subscriptions.Add(Events::PlayerReachedStage, this, &BossCaption::OnPlayerReachedStage);
    Show(false);
}

void BossCaption::OnPostReset() {
    bossStage = BossLevel::BossStage();
    // Drops a hide still pending from the previous level, which could otherwise cut a new caption
    // short.
    KillSequences(false);
    Show(!onBossStage && bossStage >= 0);
}

void BossCaption::OnPlayerReachedStage(int stage) {
    // A negative bossStage means no boss, so negative stages must not match it.
    if (!onBossStage || stage < 0 || stage != bossStage) return;
    Show(true);
    KillSequences(false);
    Sequence({Delay(showSeconds), OnFinish([this] { Show(false); })});
}

void BossCaption::Show(bool shown) {
    if (Engine::GameObject* go = caption.Get()) go->SetActive(shown);
}

}  // namespace Vandrel::UI
