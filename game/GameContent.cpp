/*
 * Ties the names used in content to the C++ types behind them. The three settings types register
 * themselves through their own RegisterContent, while components are registered here by name, with
 * a Field entry for each member that is exposed by name as well. The last step hands the event
 * trace a formatter for coins. The function only fills registries and sets that one pointer; no
 * component is created here.
 */
#include "game/GameContent.h"

#include <cmath>

#include "engine/assets/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/spline/TrackSpline.h"
#include "framework/events/EventArgFormatter.h"
#include "game/enemies/EnemiesManager.h"
#include "game/flow/Coin.h"
#include "game/flow/CoinSpawner.h"
#include "game/flow/CoinsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GenerationManager.h"
#include "game/flow/LevelLoopSettings.h"
#include "game/flow/GradientBackground.h"
#include "game/flow/KillBonus.h"
#include "game/flow/KillBonusSettings.h"
#include "game/flow/Level.h"
#include "game/flow/LevelsManager.h"
#include "game/flow/ProgressManager.h"
#include "game/flow/ScoreManager.h"
#include "game/flow/TrackRoad.h"
#include "game/player/Finger.h"
#include "game/player/FollowJoystick.h"
#include "game/player/InputManager.h"
#include "game/player/Player.h"
#include "game/player/Touchpad.h"
// Our types first: they bring in Component before the registry needs it complete.
#include "engine/assets/ComponentRegistry.h"

namespace Vandrel {

namespace {

// The trace shows which coin was taken, by where it stood (to the millimetre).
nlohmann::json FormatCoin(Coin* const& coin) {
    // A null coin is written as JSON null, so the argument still has a value in the trace and no
    // position is read through a null pointer.
    if (!coin) return nullptr;
    const glm::vec3 p = coin->transform().position();
    // Widening to double before rounding keeps the printed number short: 1.23456 becomes 1234.56,
    // rounds to 1235 and gives 1.235. A float widened afterwards would print a tail of stray
    // digits.
    auto mm = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    return nlohmann::json::array({mm(p.x), mm(p.y), mm(p.z)});
}

}  // namespace

void RegisterGameContent() {
    using Engine::ComponentRegistry;

    GameSettings::RegisterContent();
    KillBonusSettings::RegisterContent();
    LevelLoopSettings::RegisterContent();

    // Game flow
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<LevelsManager>("LevelsManager");
    // The quoted names are what content refers to, and they are separate from the C++ identifiers:
    // renaming a member can leave its string alone, while changing a string breaks the content
    // that uses it.
    ComponentRegistry::Register<GenerationManager>("GenerationManager").Field("levels", &GenerationManager::levels);
    ComponentRegistry::Register<Level>("Level").Field("splineComputer", &Level::splineComputer);
    ComponentRegistry::Register<GradientBackground>("GradientBackground");
    ComponentRegistry::Register<TrackRoad>("TrackRoad")
        .Field("track", &TrackRoad::track)
        .Field("width", &TrackRoad::width)
        .Field("spacing", &TrackRoad::spacing)
        .Field("lift", &TrackRoad::lift)
        .Field("sides", &TrackRoad::sides)
        .Field("groundHeight", &TrackRoad::groundHeight);
    ComponentRegistry::Register<CoinsManager>("CoinsManager");
    ComponentRegistry::Register<KillBonus>("KillBonus");
    ComponentRegistry::Register<Coin>("Coin");
    ComponentRegistry::Register<CoinSpawner>("CoinSpawner");
    ComponentRegistry::Register<ScoreManager>("ScoreManager");
    ComponentRegistry::Register<ProgressManager>("ProgressManager");

    // Player and input
    ComponentRegistry::Register<Player>("Player");
    ComponentRegistry::Register<InputManager>("InputManager");
    ComponentRegistry::Register<Touchpad>("Touchpad").Field("slideDownDelta", &Touchpad::slideDownDelta);
    ComponentRegistry::Register<FollowJoystick>("FollowJoystick")
        .Field("maxValueInPixels", &FollowJoystick::maxValueInPixels)
        .Field("maxValueInRect", &FollowJoystick::maxValueInRect)
        .Field("showVisualWhenTouch", &FollowJoystick::showVisualWhenTouch)
        .Field("joystickBase", &FollowJoystick::joystickBase)
        .Field("joystickStick", &FollowJoystick::joystickStick);
    ComponentRegistry::Register<Finger>("Finger").Field("scale", &Finger::scale).Field("scaleSpeed", &Finger::scaleSpeed);

    // Enemies
    ComponentRegistry::Register<EnemiesManager>("EnemiesManager");

    // FormatCoin is local to this file, so the trace reaches it only through this pointer. It
    // applies to the exact argument type Coin*, not to other pointer types.
    Korvask::EventArgFormatter<Coin*>::custom = &FormatCoin;
}

}  // namespace Vandrel
