// The combat's authored content: enemy models, animator controllers, faces, the magazine,
// barrel and wall templates, the camera settings, and what the levels place at each stage.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorControllerAsset.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/render/Texture.h"
#include "game/AllContent.h"
#include "game/CombatTestSupport.h"
#include "game/camera/MainCameraSettings.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/FinishSpawner.h"
#include "framework/pool/PoolsManager.h"
#include "game/player/BarrelPlungerInteractable.h"
#include "game/player/TotorialBarrelStage2.h"
#include "game/player/TutorialWallStage1.h"

using namespace CombatTest;
using Vandrel::Enemy;
using Vandrel::EnemyBallPart;

namespace {

// Runs the shipped JSON content through the engine's own loader and checks the resulting objects
// against what the combat code expects. The `World` member supplies the runtime and a settings
// record with round test timings; the constructor then registers the content types, points the
// loader at the source assets and lends that record the real face textures. Tests instantiate
// templates into this world, step it where behaviour over time matters, and read components,
// static managers or the raw level text. The enemy and level suites repeat their checks for a
// range of file numbers.
struct ContentTests : ::testing::Test {
    World world;
    // `world` is already built when this body runs, so its tuned settings are in place. The asset
    // root must be set before the load below, whose path is relative to it. Just the three face
    // lists are copied over; speeds and delays keep their round test values.
    ContentTests() {
        Vandrel::RegisterAllContent();
        Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
        Engine::Application::SetAssetsPath(PLUNGER_SOURCE_ASSETS);
        // The faces the game uses.
        const auto& game = *Engine::Resources::LoadAsset<Vandrel::GameSettings>("settings/GameSettings.json");
        world.settings.enemySmileTextures = game.enemySmileTextures;
        world.settings.enemyAngryTextures = game.enemyAngryTextures;
        world.settings.enemyExcitedTextues = game.enemyExcitedTextues;
    }
    // A destructor body runs before the members are destroyed, so the resources are cleared while
    // `world` and its runtime still exist.
    ~ContentTests() override { Engine::Resources::Clear(); }

    // Counts the root itself and follows `childPart` until it is null: a root with one child gives
    // 2, a null root gives 0. The links must not form a ring, or the walk would not end.
    static int ChainLength(EnemyBallPart* root) {
        int n = 0;
        for (EnemyBallPart* p = root; p; p = p->childPart.Get()) ++n;
        return n;
    }
    // A fresh enemy of the template, taken into a life as its pool would.
    Enemy& Spawn(const std::string& path) {
        Engine::GameObject& go = Engine::Resources::LoadPrefab(path)->Instantiate();
        Enemy* enemy = go.GetComponent<Enemy>();
        EXPECT_NE(enemy, nullptr) << path;
        enemy->OnRetrieved();
        return *enemy;
    }
};

// The parameter is the model number in the file name. `WithParamInterface` is used instead of
// `TestWithParam` because `ContentTests` already brings in `::testing::Test`, which must not be
// inherited twice.
class EnemyModel : public ContentTests, public ::testing::WithParamInterface<int> {
protected:
    // Parameter 3 gives "enemies/Enemy3.json".
    std::string Path() const { return "enemies/Enemy" + std::to_string(GetParam()) + ".json"; }
};

}  // namespace

TEST_P(EnemyModel, IsAHumanoidOfNamedBallPartsWithChainsOfTwoToFive) {
    Enemy& enemy = Spawn(Path());
    EXPECT_EQ(enemy.TypeName(), "Enemy" + std::to_string(GetParam()));
    // Fatal on purpose: the checks below dereference these references.
    ASSERT_TRUE(enemy.head && enemy.body && enemy.leftHand && enemy.rightHand && enemy.leftLeg && enemy.rightLeg);
    EXPECT_EQ(enemy.head->name(), "Head");
    EXPECT_EQ(enemy.body->name(), "Body");
    // The key is the name prefix the limb's parts must carry, so a left limb wired to the right
    // slot fails on its names.
    const std::map<std::string, EnemyBallPart*> roots{{"LeftHand", enemy.leftHand.Get()},
                                                      {"RightHand", enemy.rightHand.Get()},
                                                      {"LeftLeg", enemy.leftLeg.Get()},
                                                      {"RightLeg", enemy.rightLeg.Get()}};
    for (const auto& [prefix, root] : roots) {
        const int n = ChainLength(root);
        EXPECT_GE(n, 2) << prefix;
        EXPECT_LE(n, 5) << prefix;
        int i = 0;
        for (EnemyBallPart* p = root; p; p = p->childPart.Get(), ++i) {
            EXPECT_EQ(p->name(), prefix + std::to_string(i));  // numbered from the limb root
            // The last part has no child, so the back link is checked on the others: a child must
            // name as its parent the very part that points to it.
            if (p->childPart) {
                EXPECT_EQ(p->childPart->parentPart.Get(), p);
            }
            // Layer 9, one of the bits in the shoot mask that `Tune` sets.
            EXPECT_EQ(p->gameObject().layer(), kEnemyLayer);
            EXPECT_TRUE(p->body->isKinematic());
            EXPECT_FALSE(p->IsDetached());
        }
    }
    EXPECT_TRUE(enemy.cameraLookAt);
    ASSERT_TRUE(enemy.enemySmile);
    const auto& calm = world.settings.enemySmileTextures;
    // The enemy must wear one of the smile textures that the fixture copied into the world's
    // settings, not an angry or excited one.
    EXPECT_NE(std::find(calm.begin(), calm.end(), enemy.enemySmile->GetTexture()), calm.end());
    // Every part of the model is one of the named ones.
    EXPECT_EQ(enemy.parts.size(), 2u + ChainLength(enemy.leftHand.Get()) + ChainLength(enemy.rightHand.Get()) +
                                      ChainLength(enemy.leftLeg.Get()) + ChainLength(enemy.rightLeg.Get()));
}

// Breaking the head alone must kill: the signal fires exactly once and the whole `parts` list
// comes loose, limbs included.
TEST_P(EnemyModel, AKilledEnemyFallsApartCompletely) {
    Enemy& enemy = Spawn(Path());
    int killed = 0;
    Engine::Connection heard1 = enemy.onKilled.Connect([&] { ++killed; });
    enemy.head->OnLimbBroken();
    // `Tune` sets the kill animation delay to 0.05 s, so a full second of frames leaves ample time
    // for the break-up to spread.
    world.Seconds(1.0f);
    EXPECT_EQ(killed, 1);
    for (const auto& part : enemy.parts) EXPECT_TRUE(part->IsDetached()) << part->name();
}

// `Range` excludes its end, so this runs models 1 to 7.
INSTANTIATE_TEST_SUITE_P(Models, EnemyModel, ::testing::Range(1, 8));

TEST_F(ContentTests, TheThreeSpawnableModelsLookClearlyDifferent) {
    // Body build (torso size, limb lengths) differs between Enemy5, Enemy6 and Enemy7.
    std::set<std::vector<int>> builds;
    std::set<int> torsoSizes;
    for (int model : {5, 6, 7}) {
        Enemy& e = Spawn("enemies/Enemy" + std::to_string(model) + ".json");
        // A build is the pair of left arm and left leg lengths. Order counts, so {3, 4} and {4, 3}
        // are two builds; the set reaches size 3 just when no two models share a pair.
        builds.insert({ChainLength(e.leftHand.Get()), ChainLength(e.leftLeg.Get())});
        // Radii are cut to whole hundredths, so near-equal sizes merge: 0.354 and 0.351 both
        // become 35 and would fail the count below.
        torsoSizes.insert(static_cast<int>(e.body->GetSphereCollider()->radius() * 100));
    }
    EXPECT_EQ(builds.size(), 3u);
    EXPECT_EQ(torsoSizes.size(), 3u);
}

TEST_F(ContentTests, EveryControllerDrivesTheGaitsWithTheSixParametersAndAHitClip) {
    const auto& settings = *Engine::Resources::LoadAsset<Vandrel::GameSettings>("settings/GameSettings.json");
    // Without this an empty list would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_FALSE(settings.enemyAnimatorControllers.empty());
    for (const auto& controller : settings.enemyAnimatorControllers) {
        ASSERT_NE(controller, nullptr);
        // Parameters are looked up by the hashes `Enemy` itself uses, so a renamed parameter in a
        // controller file shows up here as a negative index.
        for (int id : {Enemy::HitTriggerHash, Enemy::IsWalkBoolHash, Enemy::HasLeftLegBoolHash,
                       Enemy::HasRightLegBoolHash, Enemy::HasLeftHandBoolHash, Enemy::HasRightHandBoolHash})
            EXPECT_GE(controller->FindParameter(id), 0) << controller->file();
        EXPECT_GE(controller->FindClip("hit"), 0) << controller->file();
        for (const char* state : {"Idle", "Walk", "HopOnLeftLeg", "HopOnRightLeg", "Crawl", "CrawlOnLeftHand",
                                  "CrawlOnRightHand", "Hit"})
            EXPECT_GE(controller->FindState(state), 0) << controller->file() << " " << state;
        // The spawner sets the limb parameters before the controller is assigned: they start true.
        const auto& params = controller->parameters();
        // `FindParameter` returns a position in `parameters()`. Of the four limb flags, the left
        // leg's default is the one checked.
        EXPECT_TRUE(params[static_cast<size_t>(controller->FindParameter(Enemy::HasLeftLegBoolHash))].defaultValue);
    }
}

TEST_F(ContentTests, AnEnemyOnEachControllerLimpsAndCrawlsAsItLosesLimbs) {
    const auto& settings = *Engine::Resources::LoadAsset<Vandrel::GameSettings>("settings/GameSettings.json");
    for (const auto& controller : settings.enemyAnimatorControllers) {
        // A new enemy per controller, because the previous one has lost three limbs by the end of
        // its round.
        Enemy& enemy = Spawn("enemies/Enemy5.json");
        enemy.SetAnimator(controller);
        // Reads the current state of layer 0. The waits between the steps give the controller time
        // to leave the old gait before this is asked.
        auto stateIs = [&](const char* name) {
            return enemy.GetAnimator()->GetCurrentAnimatorStateInfo(0).IsName(name);
        };
        enemy.OnWalk();
        world.Seconds(0.3f);
        EXPECT_TRUE(stateIs("Walk")) << controller->file();
        // The state is named after the limb that remains: losing the right leg means hopping on
        // the left.
        enemy.rightLeg->OnLimbBroken();
        world.Seconds(0.4f);
        EXPECT_TRUE(stateIs("HopOnLeftLeg")) << controller->file();
        // With both legs gone and both hands left, the gait is the plain crawl.
        enemy.leftLeg->OnLimbBroken();
        world.Seconds(0.4f);
        EXPECT_TRUE(stateIs("Crawl")) << controller->file();
        enemy.leftHand->OnLimbBroken();
        world.Seconds(0.4f);
        EXPECT_TRUE(stateIs("CrawlOnRightHand")) << controller->file();
    }
}

TEST_F(ContentTests, FaceTexturesAreRealImages) {
    const auto& settings = *Engine::Resources::LoadAsset<Vandrel::GameSettings>("settings/GameSettings.json");
    for (const auto* list : {&settings.enemySmileTextures, &settings.enemyAngryTextures, &settings.enemyExcitedTextues}) {
        ASSERT_FALSE(list->empty());
        for (const Engine::Texture* t : *list) {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->width, 2 * t->height);  // wrapped round the head
            EXPECT_TRUE(t->hasAlpha());          // drawn over the head's colour
            // Something is painted in the middle, where the face looks out.
            bool painted = false;
            // Scans one pixel column, 15 left of the centre, and stops at the first pixel whose
            // top byte, the alpha, is not zero. For a 256 x 128 image that is column 113.
            for (int y = 0; y < t->height && !painted; ++y) painted = (t->PixelAt(t->width / 2 - 15, y) >> 24) > 0;
            EXPECT_TRUE(painted) << t->name;
        }
    }
}

TEST_F(ContentTests, TheMagazineTemplateHoldsTwoPartneredPlungersAndTheirRope) {
    Engine::GameObject& go = Engine::Resources::LoadPrefab("prefabs/PlungersMagazine.json")->Instantiate();
    auto* magazine = go.GetComponent<Vandrel::PlungersMagazine>();
    ASSERT_NE(magazine, nullptr);
    // Fatal because the next two lines index both elements.
    ASSERT_EQ(magazine->plungers.size(), 2u);
    Vandrel::Plunger& a = *magazine->plungers[0];
    Vandrel::Plunger& b = *magazine->plungers[1];
    // The link must cross over: each plunger's spring refers to the body of the other, never to
    // its own.
    EXPECT_EQ(a.springJoingPlungerBody.Get(), b.body.Get());
    EXPECT_EQ(b.springJoingPlungerBody.Get(), a.body.Get());
    EXPECT_TRUE(a.model && b.model);
    ASSERT_TRUE(magazine->rope);
    // The order matters too: the rope starts at `plungers[0]` and ends at `plungers[1]`.
    EXPECT_EQ(magazine->rope->startPosition.Get(), &a.transform());
    EXPECT_EQ(magazine->rope->endPosition.Get(), &b.transform());
}

TEST_F(ContentTests, BarrelAndWallTemplatesAreTargetsOnTheShootLayers) {
    const auto& settings = *Engine::Resources::LoadAsset<Vandrel::GameSettings>("settings/GameSettings.json");
    Engine::GameObject& barrel = Engine::Resources::LoadPrefab("prefabs/Barrel.json")->Instantiate();
    Engine::GameObject& wall = Engine::Resources::LoadPrefab("prefabs/Wall.json")->Instantiate();
    EXPECT_EQ(barrel.name(), "Barrel");
    EXPECT_EQ(wall.name(), "Wall");
    EXPECT_NE(barrel.GetComponent<Vandrel::BarrelPlungerInteractable>(), nullptr);
    EXPECT_NE(wall.GetComponent<Vandrel::WallPlungerInteractable>(), nullptr);
    // A kinematic body would ignore forces, so the barrel could not be pulled by a spring.
    EXPECT_FALSE(barrel.GetComponent<Engine::Rigidbody>()->isKinematic());
    // The mask comes from the shipped settings, not from the test's `kShootMask`. A layer is a bit
    // number: layer 12 is tested as 1 << 12 = 4096.
    for (Engine::GameObject* go : {&barrel, &wall}) EXPECT_NE(settings.shootLayerMask & (1 << go->layer()), 0);
}

// Asserts relations rather than exact values, so the placements can be retuned without touching
// this test.
TEST_F(ContentTests, TheCameraSettingsHoldTheStartAndLosePlacements) {
    const auto& s = *Engine::Resources::LoadAsset<Vandrel::MainCameraSettings>("settings/MainCameraSettings.json");
    EXPECT_GT(s.stateStart.fov, 0.0f);
    EXPECT_GT(s.stateLose.duration, 0.0f);
    EXPECT_NE(s.stateStart.localPosition, s.stateLose.localPosition);
}

namespace {

class LevelContent : public ContentTests, public ::testing::WithParamInterface<int> {};

// Every enemy model a level may name (the boss too), and the coin.
void AddLevelPools() {
    // The enum's names double as file names, so a new `EnemyType` value needs a template called
    // exactly that under enemies/.
    for (const auto& [model, type] : Engine::EnumNames<Vandrel::EnemySpawner::EnemyType>::values) {
        const std::string path = std::string("enemies/") + model + ".json";
        Korvask::Pool::PoolsManager::AddElementPrefab(*Engine::Resources::LoadPrefab(path));
    }
    Korvask::Pool::PoolsManager::AddElementPrefab(*Engine::Resources::LoadPrefab("prefabs/Coin.json"));
}

}  // namespace

TEST_P(LevelContent, EveryStageHasSpawnableEnemiesAndTheLevelAFinishSpawner) {
    const std::string path = "levels/Level" + std::to_string(GetParam()) + ".json";
    // The file is also read as plain JSON, which gives a stage count that does not depend on the
    // components built from it.
    const nlohmann::json doc = Engine::Resources::ReadJson(path);
    size_t stages = 0;
    // One trigger in the first group of the "Track" child's first component stands for one stage.
    // Nameless children fall back to "" and are passed over; with no "Track" the count stays 0 and
    // the assertion below stops the test.
    for (const auto& child : doc["template"]["children"])
        if (child.value("name", "") == "Track") stages = child["components"][0]["triggerGroups"][0]["triggers"].size();
    ASSERT_GE(stages, 3u);

    // Pools and manager are set up before the level is instantiated, and the manager's static
    // getters are read after it.
    AddLevelPools();
    Engine::GameObject::Create("Enemies").AddComponent<Vandrel::EnemiesManager>();
    Engine::GameObject& level = Engine::Resources::LoadPrefab(path)->Instantiate();
    ASSERT_EQ(Vandrel::EnemiesManager::GetStagesCount(), static_cast<int>(stages));
    for (size_t s = 0; s < stages; ++s)
        EXPECT_FALSE(Vandrel::EnemiesManager::GetEnemiesOnStage(static_cast<int>(s)).empty()) << "stage " << s;
    EXPECT_NE(level.GetComponentInChildren<Vandrel::FinishSpawner>(), nullptr);
}

// Levels 1 to 15, the end being excluded. The loop in the next test has its own bound of 15, so
// added levels need both changed.
INSTANTIATE_TEST_SUITE_P(Levels, LevelContent, ::testing::Range(1, 16));

TEST_F(ContentTests, TheLevelsBringInEverySevenModelsTheSimpleOnesFirst) {
    // Where each model first appears, by level; and the mean model of each run of five
    // levels. The boss is none of the seven: it closes every fifth level.
    std::map<int, int> firstLevel;
    std::vector<int> bossLevels;
    std::vector<double> runMean(3, 0.0);
    std::vector<int> runCount(3, 0);
    for (int level = 1; level <= 15; ++level) {
        const std::string text = Engine::Resources::ReadText("levels/Level" + std::to_string(level) + ".json");
        // A text search finds the entries at whatever depth they are nested, but relies on the
        // exact spelling, with one space after the colon.
        for (size_t at = text.find("\"enemyType\": \"Enemy"); at != std::string::npos;
             at = text.find("\"enemyType\": \"Enemy", at + 1)) {
            // The searched text is 19 characters long, so `at + 19` is the first character after
            // "Enemy": either "Boss" with its closing quote or the model digit.
            if (text.compare(at + 19, 5, "Boss\"") == 0) {
                bossLevels.push_back(level);
                continue;
            }
            // Reads a single digit, '7' - '0' = 7, so this holds for model numbers up to 9.
            const int model = text[at + 19] - '0';
            // `emplace` leaves an existing key alone, and levels are visited in rising order, so
            // the first appearance is kept.
            firstLevel.emplace(model, level);
            // Integer division groups the levels: 1 to 5 give run 0, 6 to 10 run 1, 11 to 15 run
            // 2. The sum becomes a mean after the loop.
            runMean[static_cast<size_t>((level - 1) / 5)] += model;
            ++runCount[static_cast<size_t>((level - 1) / 5)];
        }
    }
    // Fatal because `firstLevel[model]` below would quietly insert level 0 for a missing model.
    ASSERT_EQ(firstLevel.size(), 7u);
    // One entry is pushed per boss found, so this also demands exactly one boss in each of these
    // levels.
    EXPECT_EQ(bossLevels, (std::vector<int>{5, 10, 15}));
    // Equality is allowed: two models may make their debut in the same level.
    for (int model = 2; model <= 7; ++model) EXPECT_GE(firstLevel[model], firstLevel[model - 1]) << "Enemy" << model;
    // Dividing by at least 1 keeps the mean of an empty run at 0 instead of NaN. Models 1, 1 and 2
    // would give 4 / 3, about 1.33.
    for (size_t run = 0; run < 3; ++run) runMean[run] /= std::max(1, runCount[run]);
    EXPECT_LT(runMean[0], runMean[1]);
    EXPECT_LT(runMean[1], runMean[2]);
}

TEST_F(ContentTests, LevelOneHoldsWhatTheTutorialPointsAt) {
    AddLevelPools();
    Engine::GameObject::Create("Enemies").AddComponent<Vandrel::EnemiesManager>();
    Engine::Resources::LoadPrefab("levels/Level1.json")->Instantiate();
    // Stages are counted from 0, so these three lines cover the first, second and third stage.
    EXPECT_EQ(Vandrel::EnemiesManager::GetEnemiesOnStage(0).size(), 1u);
    EXPECT_EQ(Vandrel::EnemiesManager::GetEnemiesOnStage(1).size(), 1u);
    EXPECT_EQ(Vandrel::EnemiesManager::GetEnemiesOnStage(2).size(), 2u);
    ASSERT_NE(Vandrel::TutorialWallStage1::GetShootPoint(), nullptr);
    Engine::Transform* barrelPoint = Vandrel::TotorialBarrelStage2::GetShootPoint();
    ASSERT_NE(barrelPoint, nullptr);
    // The component is looked for on the point's own object, so the shoot point must sit on the
    // barrel itself, not on a child of it.
    EXPECT_NE(barrelPoint->gameObject().GetComponent<Vandrel::BarrelPlungerInteractable>(), nullptr);
    // The third stage's leg point exists (the left leg chain has at least two parts).
    EXPECT_NE(Vandrel::EnemiesManager::GetEnemiesOnStage(2)[0]->GetRigthLegCenterPart(), nullptr);
}
