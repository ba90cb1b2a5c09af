/*
 * Runs the registration functions of the engine, the framework and the game in one fixed sequence,
 * then declares which pools and settings assets the game needs. The registrations make types known
 * by name; the declarations at the end pair each needed type with the types that use it and a
 * phrase describing it. Nothing is loaded or checked here, so the check has to run after this
 * call.
 */
#include "game/AllContent.h"

#include "engine/anim/AnimContent.h"
#include "engine/physics/PhysicsContent.h"
#include "engine/render/RenderContent.h"
#include "engine/rope/RopeContent.h"
#include "engine/debug/DebugContent.h"
#include "engine/spline/SplineContent.h"
#include "engine/ui/UiContent.h"
#include "framework/FrameworkContent.h"
#include "framework/core/RequiredContent.h"
#include "framework/ui/CoinImage.h"
#include "framework/ui/FrameworkUiContent.h"
#include "game/CombatContent.h"
#include "game/GameContent.h"
#include "game/camera/MainCamera.h"
#include "game/camera/MainCameraSettings.h"
#include "game/enemies/EnemySpawner.h"
#include "game/flow/Coin.h"
#include "game/flow/CoinSpawner.h"
#include "game/flow/GameSettings.h"
#include "game/flow/KillBonus.h"
#include "game/flow/KillBonusSettings.h"
#include "game/meta/LevelRewards.h"
#include "game/meta/LookCatalog.h"
#include "game/meta/LookPainter.h"
#include "game/meta/MetaContent.h"
#include "game/meta/RewardSettings.h"
#include "game/player/BarrelExplosionParticle.h"
#include "game/player/BarrelPlungerInteractable.h"
#include "game/player/Player.h"
#include "game/player/PlungerGun.h"
#include "game/services/MonetizationManagerBrenmoorGames.h"
#include "game/services/MonetizationSettings.h"
#include "game/services/ServicesContent.h"
#include "game/ui/Coins.h"
#include "game/ui/Game.h"
#include "game/ui/InfoText.h"
#include "game/ui/ScreensContent.h"

namespace Vandrel {

// The sequence goes from the lower layers up: engine modules, framework, then game. Combat content
// expects the engine, framework and game flow registrations to have run, so keep its call below
// theirs.
void RegisterAllContent() {
    Engine::RegisterPhysicsContent();
    Engine::RegisterSplineContent();
    Engine::RegisterRopeContent();
    Engine::RegisterAnimContent();
    Engine::RegisterRenderContent();
    Engine::RegisterUiContent();
    Engine::RegisterDebugContent();
    Korvask::RegisterFrameworkContent();
    Korvask::RegisterFrameworkUiContent();
    RegisterGameContent();
    RegisterCombatContent();
    RegisterServicesContent();
    RegisterScreensContent();
    RegisterMetaContent();
    DeclareRequiredContent();
}

// In the template calls the first argument is the pooled or settings type and the ones after it
// are its users. A new user of a listed type belongs in that list too.
void DeclareRequiredContent() {
    using Korvask::Core::RequiredContent;
    RequiredContent::Pool<Coin, CoinSpawner>("the coins along the track");
    RequiredContent::Pool<BarrelExplosionParticle, BarrelPlungerInteractable>("the explosion of a barrel");
    RequiredContent::Pool<InfoText, UI::Game>("the floating texts over the stage");
    RequiredContent::Pool<Korvask::UI::CoinImage, UI::Coins>("the coins that fly to the coin counter");
    // Enemy types come from the spawner's own table as runtime values, so this loop uses the
    // overload taking type indexes rather than template arguments. A type added to that table is
    // declared here without further edits.
    const auto& enemies = EnemySpawner::enemyTypes();
    for (size_t i = 0; i < enemies.size(); ++i) {
        // The position in the table is quoted as the "enemyType" number: the first entry reads
        // "enemyType": 0. Reordering the table therefore changes which number stands for which
        // enemy.
        RequiredContent::Pool(enemies[i], {std::type_index(typeid(EnemySpawner))},
                              "the enemies of \"enemyType\": " + std::to_string(i) + " in an EnemySpawner");
    }
    // One settings type can have several users; this one lists three.
    RequiredContent::Settings<GameSettings, Player, PlungerGun, EnemySpawner>("the game's tuning");
    RequiredContent::Settings<MonetizationSettings, MonetizationManagerBrenmoorGames>("the advertising");
    RequiredContent::Settings<MainCameraSettings, MainCamera>("the camera placements");
    RequiredContent::Settings<LookCatalog, LookPainter>("the looks of the shop");
    RequiredContent::Settings<RewardSettings, LevelRewards>("the rewards of a won level");
    RequiredContent::Settings<KillBonusSettings, KillBonus>("the bonus coins for a kill");
}

}  // namespace Vandrel
