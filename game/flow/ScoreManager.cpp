/*
 * Keeps a process-wide count that PreReset sets to 0 without notice, while an increase also raises
 * ScoreCountChanged.
 */
#include "game/flow/ScoreManager.h"

#include "framework/events/Events.h"

namespace Vandrel {

using Korvask::Events;

void ScoreManager::OnPreReset() { score = 0; }

void ScoreManager::IncreaseScore(int count) {
    *score += count;
    Events::ScoreCountChanged.Call();
}

void ScoreManager::Awake() { subscriptions.Add(Events::PreReset, this, &ScoreManager::OnPreReset); }

}  // namespace Vandrel
