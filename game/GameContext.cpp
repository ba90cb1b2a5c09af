#include "game/GameContext.h"

#include "game/CombatContent.h"
#include "game/enemies/EnemiesManager.h"
#include "game/flow/CoinsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GenerationManager.h"
#include "game/flow/ProgressManager.h"
#include "game/flow/ScoreManager.h"
#include "game/player/InputManager.h"
#include "game/player/Player.h"
#include "game/services/MonetizationManagerBrenmoorGames.h"
#include "game/ui/TutorialManager.h"

namespace Vandrel {

void GameContext::Reset() {
    GameManager::ResetStatics();
    GenerationManager::ResetStatics();
    CoinsManager::ResetStatics();
    ScoreManager::ResetStatics();
    ProgressManager::ResetStatics();
    Player::ResetStatics();
    InputManager::ResetStatics();
    EnemiesManager::ResetStatics();
    ResetCombatStatics();
    MonetizationManagerBrenmoorGames::ResetStatics();
    TutorialManager::ResetStatics();
}

}  // namespace Vandrel
