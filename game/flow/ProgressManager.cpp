#include "game/flow/ProgressManager.h"

#include "game/flow/ProgressManagerStrategyOnePlayer.h"

namespace Vandrel {

void ProgressManager::Awake() {
    // A strategy left by an earlier manager must not stay subscribed once it is replaced.
    if (*strategy) strategy->OnUnsubscribe();
    strategy = std::make_unique<ProgressManagerStrategyOnePlayer>();
    strategy->OnInit();
    strategy->OnSubscribe();
}

void ProgressManager::OnDestroy() {
    if (*strategy) strategy->OnUnsubscribe();
}

void ProgressManager::Update() {
    if (*strategy) strategy->OnUpdate();
}

}  // namespace Vandrel
