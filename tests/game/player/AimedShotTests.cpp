// Aimed shots on the real first level: a tap on a visible part of the stage's enemy sticks
// the plunger to that part, or to a part or wall standing in front of it on the line of
// sight, whatever frame the tap comes on. The table runs every frame of the first two
// seconds after the stage is reached, for four parts and three gaits; a moving part that
// walks onto a plunger between two physics steps counts as hit.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "framework/events/Events.h"
#include "game/camera/MainCamera.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/flow/GameSettings.h"
#include "game/player/IPlungerInteractable.h"
#include "game/player/Plunger.h"
#include "game/player/PlungerGun.h"
#include "game/player/PlungersMagazine.h"
#include "framework/scriptable/ScriptableManager.h"
#include "tests/game/RealGame.h"

namespace {

enum class Gait { Walking, Hopping, Crawling };

const char* GaitName(Gait gait) {
    switch (gait) {
        case Gait::Walking: return "Walking";
        case Gait::Hopping: return "Hopping";
        case Gait::Crawling: return "Crawling";
    }
    return "?";
}

constexpr int kStartFrames = 120;  // two seconds of 1/60 s frames after the stage is reached
constexpr int kFlightFrames = 60;  // far more than any shot on this stage needs

Vandrel::Plunger* InFlight(Vandrel::PlungerGun& gun) {
    Vandrel::PlungersMagazine* magazine = gun.GetPlungersMagazine();
    if (!magazine) return nullptr;
    for (const auto& plunger : magazine->plungers) {
        if (plunger && plunger->GetCurrentState() == plunger->stateShoot.get()) return plunger.Get();
    }
    return nullptr;
}

/// One level played up to the first stage, then one aimed tap, as a player makes it.
class FirstStage {
public:
    explicit FirstStage(GameTest::RealGame& game) : game_(game) {
        Korvask::Events::PlayerReachedStage += Korvask::Callback<int>::Keyed(this, 1, [this](int stage) {
            if (stage == 0) reached_ = true;
        });
    }
    ~FirstStage() { Korvask::Events::PlayerReachedStage -= Korvask::Callback<int>::Keyed(this, 1, [](int) {}); }

    /// Rebuilds the level, gives the stage's enemy its gait, presses play and rides to
    /// the first stage; returns that enemy.
    Vandrel::Enemy* Reach(Gait gait) {
        Korvask::Events::RequestForceReset.Call();
        game_.Frames(2);
        if (Vandrel::EnemiesManager::GetEnemiesOnStage(0).empty()) return nullptr;
        Vandrel::Enemy* enemy = Vandrel::EnemiesManager::GetEnemiesOnStage(0).front();
        // Limbs lost before the fight: one leg makes it hop on the other, two make it
        // crawl. It has settled into its gait by the time the player arrives.
        if (gait != Gait::Walking) enemy->leftLeg->OnLimbBroken();
        if (gait == Gait::Crawling) enemy->rightLeg->OnLimbBroken();
        reached_ = false;
        Korvask::Events::PlayButtonPressed.Call();
        for (int i = 0; i < 60 * 30 && !reached_; ++i) game_.Frames(1);
        return reached_ ? enemy : nullptr;
    }

    GameTest::RealGame& game_;
    bool reached_ = false;
};

/// What one tap did, for the failure message.
struct Outcome {
    bool ok = false;
    std::string what;
};

Outcome TapAndFollow(GameTest::RealGame& game, Vandrel::Enemy& enemy, const std::string& partName) {
    Engine::GameObject* part = GameTest::RealGame::Named(enemy.gameObject(), partName);
    if (!part) return {false, "no part " + partName};
    Engine::Camera* camera = Vandrel::MainCamera::Camera();
    auto& gun = *Engine::GameObject::Find("Gun")->GetComponent<Vandrel::PlungerGun>();
    const auto& settings = Korvask::Scriptable::ScriptableManager::GetScriptableObject<Vandrel::GameSettings>();

    // The tap lands on the part's centre on screen; whatever the line of sight meets
    // before the part stands in front of it.
    const glm::vec3 screen = camera->WorldToScreenPoint(part->transform().position());
    const Engine::Ray sight = camera->ScreenPointToRay(screen);
    std::set<const Engine::GameObject*> inFront;
    bool partOnSight = false;
    for (const Engine::RaycastHit& hit :
         Engine::Physics::RaycastAll(sight.origin, sight.direction, 1000.0f, settings.shootLayerMask)) {
        if (hit.gameObject == part) {
            partOnSight = true;
            break;
        }
        inFront.insert(hit.gameObject);
    }
    if (!partOnSight) return {true, "not visible"};  // hidden behind the player's own side; nothing aimed at

    GameTest::RealGame::Tap(glm::vec2(screen));
    Vandrel::Plunger* plunger = InFlight(gun);
    if (!plunger) return {false, "no shot"};
    const glm::vec3 launch = plunger->GetPosition();
    for (int i = 0; i < kFlightFrames && plunger->GetCurrentState() == plunger->stateShoot.get(); ++i) game.Frames(1);

    std::ostringstream where;
    where << "plunger at (" << plunger->GetPosition().x << ", " << plunger->GetPosition().y << ", "
          << plunger->GetPosition().z << ")";
    if (plunger->GetCurrentState() != plunger->stateSucked.get())
        return {false, std::string(plunger->GetCurrentState() == plunger->stateOutOfZone.get() ? "flew out of zone, "
                                                                                                : "still flying, ") +
                           where.str()};
    const Vandrel::IPlungerInteractable* target = plunger->GetPullable();
    const Engine::GameObject* stuck = target ? &target->gameObject() : nullptr;
    if (stuck == part) return {true, "stuck to the part"};
    // Something that came between the gun and the part during the flight is in front too.
    const bool nearer = glm::distance(launch, plunger->GetPosition()) < glm::distance(launch, part->transform().position());
    if (stuck && (inFront.count(stuck) || nearer)) return {true, "stuck to " + stuck->name() + " in front"};
    return {false, "stuck to " + (stuck ? stuck->name() : std::string("nothing")) + " behind, " + where.str()};
}

class AimedShotTests : public ::testing::TestWithParam<std::tuple<Gait, const char*>> {};

TEST_P(AimedShotTests, EveryStartFrameSticksToThePartOrWhatStandsInFront) {
    const auto [gait, partName] = GetParam();
    GameTest::RealGame game(7);
    game.Load();
    game.Frames(5);
    FirstStage stage(game);
    int aimed = 0;
    std::vector<std::string> misses;
    for (int start = 0; start < kStartFrames; ++start) {
        Vandrel::Enemy* enemy = stage.Reach(gait);
        ASSERT_NE(enemy, nullptr) << "start frame " << start << ": the first stage was not reached";
        game.Frames(start);
        ASSERT_FALSE(enemy->IsKilled());
        const Outcome outcome = TapAndFollow(game, *enemy, partName);
        if (outcome.what != "not visible") ++aimed;
        if (!outcome.ok) misses.push_back("frame " + std::to_string(start) + ": " + outcome.what);
    }
    std::string list;
    for (const std::string& m : misses) list += "\n  " + m;
    EXPECT_TRUE(misses.empty()) << misses.size() << " of " << aimed << " aimed taps at " << partName << " ("
                                << GaitName(gait) << ") missed:" << list;
    // The part was in sight for nearly every tap: the table really aimed at it.
    EXPECT_GE(aimed, kStartFrames * 3 / 4);
}

// A crawling enemy has no legs left to aim at.
INSTANTIATE_TEST_SUITE_P(
    PartsAndGaits, AimedShotTests,
    ::testing::Values(std::make_tuple(Gait::Walking, "Head"), std::make_tuple(Gait::Walking, "Body"),
                      std::make_tuple(Gait::Walking, "RightHand1"), std::make_tuple(Gait::Walking, "RightLeg1"),
                      std::make_tuple(Gait::Hopping, "Head"), std::make_tuple(Gait::Hopping, "Body"),
                      std::make_tuple(Gait::Hopping, "RightHand1"), std::make_tuple(Gait::Hopping, "RightLeg1"),
                      std::make_tuple(Gait::Crawling, "Head"), std::make_tuple(Gait::Crawling, "Body"),
                      std::make_tuple(Gait::Crawling, "RightHand1")),
    [](const ::testing::TestParamInfo<std::tuple<Gait, const char*>>& info) {
        return std::string(GaitName(std::get<0>(info.param))) + std::get<1>(info.param);
    });

}  // namespace
