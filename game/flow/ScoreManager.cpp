#include "game/flow/ScoreManager.h"

#include "framework/events/Events.h"

namespace Vandrel {

using Korvask::Bind;
using Korvask::Events;

void ScoreManager::OnPreReset() { score = 0; }

void ScoreManager::IncreaseScore(int count) {
    *score += count;
    Events::ScoreCountChanged.Call();
}

void ScoreManager::Awake() { Events::PreReset += Bind(this, &ScoreManager::OnPreReset); }

void ScoreManager::OnDestroy() { Events::PreReset -= Bind(this, &ScoreManager::OnPreReset); }

}  // namespace Vandrel
