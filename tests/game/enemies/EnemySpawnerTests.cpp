// Spawners take their model from the pools, announce it for their stage, wake it at their
// stage, kill it on a revive at the player's stage and announce its death.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/MathUtil.h"
#include "framework/pool/PoolsManager.h"
#include "game/AllContent.h"
#include "game/CombatTestSupport.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/EnemyModels.h"
#include "game/enemies/EnemySpawner.h"

using namespace CombatTest;
using Korvask::Events;
using Vandrel::Enemy;
using Vandrel::EnemySpawner;

namespace {

// The fixture records every spawn and death as a pair of enemy and stage, so a test can check who
// was announced and also for which stage. Enemies come from real prefabs and settings, not from
// hand-built bodies.
struct SpawnerTests : ::testing::Test {
    World world;
    Vandrel::Player& player = world.PlayerAt({0, 0, -20});
    std::vector<std::pair<Enemy*, int>> spawned, killed;

    SpawnerTests() {
        // Order matters here: the content types are registered and the asset root is set before
        // the first asset is loaded.
        Vandrel::RegisterAllContent();
        Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
        Engine::Application::SetAssetsPath(PLUNGER_SOURCE_ASSETS);
        const auto& game = *Engine::Resources::LoadAsset<Vandrel::GameSettings>("settings/GameSettings.json");
        // The list is cut down to a single controller, so any choice from it gives element 0 and
        // the test can compare against that.
        world.settings.enemyAnimatorControllers = {game.enemyAnimatorControllers.back()};
        world.settings.enemySmileTextures = game.enemySmileTextures;
        for (const char* t : {"enemies/Enemy5.json", "enemies/Enemy6.json", "enemies/Enemy7.json"})
            Korvask::Pool::PoolsManager::AddElementPrefab(*Engine::Resources::LoadPrefab(t));
        // Both subscriptions are made before any spawner exists, because a spawner announces its
        // enemy while it is being switched on.
        Events::EnemySpawned += Korvask::Callback<Enemy*, int>::Keyed(this, 1, [this](Enemy* e, int s) {
            spawned.emplace_back(e, s);
        });
        Events::EnemyKilled += Korvask::Callback<Enemy*, int>::Keyed(this, 2, [this](Enemy* e, int s) {
            killed.emplace_back(e, s);
        });
    }
    // The resource store is static and outlives the fixture, so it is emptied for the next test.
    ~SpawnerTests() override { Engine::Resources::Clear(); }

    EnemySpawner& Spawner(int stage, EnemySpawner::EnemyType type, const glm::vec3& at, float yaw = 0.0f) {
        auto& go = Engine::GameObject::Create("Spawner");
        // Pose, stage and type are all set while the object is inactive. Activation makes the
        // spawner take its enemy and announce it, so anything set later would come too late for
        // the spawn.
        go.SetActive(false);
        go.transform().SetPositionAndRotation(at, Engine::Math::Euler({0, yaw, 0}));
        auto& spawner = go.AddComponent<EnemySpawner>();
        spawner.stageIndex = stage;
        spawner.enemyType = type;
        go.SetActive(true);
        return spawner;
    }
};

}  // namespace

TEST_F(SpawnerTests, TakesItsModelFromThePoolAtItsPoseAndAnnouncesItForItsStage) {
    EnemySpawner& a = Spawner(2, EnemySpawner::EnemyType::Enemy6, {3, 0, 10}, 90);
    EnemySpawner& b = Spawner(2, EnemySpawner::EnemyType::Enemy7, {-3, 0, 10});
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[0], std::make_pair(a.GetEnemy(), 2));
    EXPECT_EQ(spawned[1], std::make_pair(b.GetEnemy(), 2));
    // The casts check the concrete class, which shows that enemyType picked the right prefab from
    // the three in the pool.
    EXPECT_NE(dynamic_cast<Vandrel::Enemy6*>(a.GetEnemy()), nullptr);
    EXPECT_NE(dynamic_cast<Vandrel::Enemy7*>(b.GetEnemy()), nullptr);
    EXPECT_EQ(a.GetEnemy()->GetPosition(), glm::vec3(3, 0, 10));
    EXPECT_LT(Engine::Math::Angle(a.GetEnemy()->GetRotation(), Engine::Math::Euler({0, 90, 0})), 0.01f);
    EXPECT_EQ(a.GetEnemy()->GetCurrentState(), a.GetEnemy()->stateIdle.get());
    EXPECT_EQ(a.GetEnemy()->GetAnimator()->runtimeAnimatorController(), world.settings.enemyAnimatorControllers[0].get());
}

TEST_F(SpawnerTests, ReachingItsStageWakesOnlyItsLivingEnemy) {
    EnemySpawner& zero = Spawner(0, EnemySpawner::EnemyType::Enemy5, {0, 0, 10});
    EnemySpawner& one = Spawner(1, EnemySpawner::EnemyType::Enemy5, {0, 0, 30});
    EnemySpawner& dead = Spawner(1, EnemySpawner::EnemyType::Enemy5, {4, 0, 30});
    // This enemy shares the stage that is about to be reached, so only its death can keep it from
    // being woken.
    dead.GetEnemy()->OnCrash();
    Events::PlayerReachedStage.Call(1);
    EXPECT_EQ(zero.GetEnemy()->GetCurrentState(), zero.GetEnemy()->stateIdle.get());
    EXPECT_EQ(one.GetEnemy()->GetCurrentState(), one.GetEnemy()->stateWalk.get());
    EXPECT_TRUE(dead.GetEnemy()->IsKilled());
}

TEST_F(SpawnerTests, AMaimedEnemyWalksWhenThePlayerArrives) {
    EnemySpawner& s = Spawner(0, EnemySpawner::EnemyType::Enemy5, {0, 0, 10});
    Enemy& e = *s.GetEnemy();
    // The leg is lost while the enemy is still idle, so the loss alone moves it into the
    // one-legged state.
    e.leftLeg->OnLimbBroken();
    EXPECT_EQ(e.GetCurrentState(), e.stateNoLeftLeg.get());
    Events::PlayerReachedStage.Call(0);
    EXPECT_EQ(e.GetCurrentState(), e.stateWalk.get());
    // The state changes to walking but the animator still knows the leg is gone, because entering
    // the walk does not set the limb parameters back.
    EXPECT_FALSE(e.GetAnimator()->GetBool(Enemy::HasLeftLegBoolHash));
}

TEST_F(SpawnerTests, AReviveKillsTheLivingEnemiesOfThePlayersStageOnly) {
    // After a reset the player's stage is -1.
    EnemySpawner& here = Spawner(-1, EnemySpawner::EnemyType::Enemy5, {0, 0, 5});
    EnemySpawner& alsoHere = Spawner(-1, EnemySpawner::EnemyType::Enemy7, {2, 0, 5});
    EnemySpawner& elsewhere = Spawner(0, EnemySpawner::EnemyType::Enemy6, {0, 0, 20});
    // The rest of the test relies on this: two of the spawners use stage -1 and must match the
    // player's stage for the revive to reach them.
    ASSERT_EQ(player.GetStageIndex(), -1);
    Events::PreReviveAccepted.Call();
    EXPECT_TRUE(here.GetEnemy()->IsKilled());
    EXPECT_TRUE(alsoHere.GetEnemy()->IsKilled());
    EXPECT_FALSE(elsewhere.GetEnemy()->IsKilled());
    // Each death announced once, for its spawner's stage (in whichever order the spawners heard the revive).
    ASSERT_EQ(killed.size(), 2u);
    // Searching for the whole pair checks the stage together with the enemy, and the size check
    // above rules out extra deaths.
    EXPECT_NE(std::find(killed.begin(), killed.end(), std::make_pair(here.GetEnemy(), -1)), killed.end());
    EXPECT_NE(std::find(killed.begin(), killed.end(), std::make_pair(alsoHere.GetEnemy(), -1)), killed.end());
}

TEST_F(SpawnerTests, AGoneSpawnerNoLongerAnnouncesItsEnemysDeath) {
    EnemySpawner& s = Spawner(0, EnemySpawner::EnemyType::Enemy5, {0, 0, 10});
    // The enemy is fetched before the spawner is destroyed, because afterwards s can no longer be
    // asked for it.
    Engine::Ref<Enemy> enemy(s.GetEnemy());
    Engine::GameObject::Destroy(&s.gameObject());
    // One frame runs before the events are raised, so that the destruction has been carried out by
    // then.
    world.Frames(1);
    Events::PlayerReachedStage.Call(0);
    EXPECT_EQ(enemy->GetCurrentState(), enemy->stateIdle.get());  // no longer woken either
    enemy->OnCrash();
    // The enemy did crash, yet nothing was recorded: the EnemyKilled event comes from the spawner
    // and not from the enemy itself.
    EXPECT_TRUE(killed.empty());
}
