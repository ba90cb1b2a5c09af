// The per-stage register of living enemies and the StageCleared announcement.
#include "game/enemies/EnemiesManager.h"

#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::Enemy;
using Vandrel::EnemiesManager;

namespace {

Enemy* FakeEnemy(int n) {
    alignas(16) static char storage[8 * 16];
    return reinterpret_cast<Enemy*>(&storage[n * 16]);
}

struct RegisterFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        Engine::GameObject::Create("Enemies").AddComponent<EnemiesManager>();
    }
    static void Spawn(int enemy, int stage) { Korvask::Events::EnemySpawned.Call(FakeEnemy(enemy), stage); }
    static void Kill(int enemy, int stage) { Korvask::Events::EnemyKilled.Call(FakeEnemy(enemy), stage); }
    std::vector<int> Cleared(const Korvask::EventRecorder& rec) const {
        std::vector<int> out;
        for (const auto& r : rec.Records())
            if (r.name == "StageCleared") out.push_back(r.args[0].get<int>());
        return out;
    }
};

}  // namespace

TEST_F(RegisterFixture, StagesZeroAndTwoMakeThreeListsWithAnEmptyMiddle) {
    Spawn(0, 0);
    Spawn(1, 2);
    EXPECT_EQ(EnemiesManager::GetStagesCount(), 3);
    EXPECT_TRUE(EnemiesManager::HasStage(1));
    EXPECT_TRUE(EnemiesManager::GetEnemiesOnStage(1).empty());
    EXPECT_FALSE(EnemiesManager::HasStage(3));
    EXPECT_THROW(EnemiesManager::GetEnemiesOnStage(3), Engine::OutOfRangeError);
}

TEST_F(RegisterFixture, KillOnAnEmptyListStillAnnouncesTheStage) {
    Spawn(0, 0);
    Spawn(1, 2);
    auto& rec = Record();
    Kill(5, 1);  // not registered there, and the list is empty
    EXPECT_EQ(Cleared(rec), (std::vector<int>{1}));
}

TEST_F(RegisterFixture, OnlyAKillThatEmptiesItsListAnnouncesIt) {
    Spawn(0, 0);
    Spawn(1, 0);
    Spawn(2, 1);
    auto& rec = Record();
    Kill(3, 0);  // unknown enemy, list not empty: nothing removed, nothing raised
    EXPECT_EQ(EnemiesManager::GetEnemiesOnStage(0).size(), 2u);
    Kill(0, 0);
    EXPECT_TRUE(Cleared(rec).empty());
    Kill(1, 0);
    Kill(2, 1);  // a stage the player has not reached is announced at once too
    EXPECT_EQ(Cleared(rec), (std::vector<int>{0, 1}));
}

TEST_F(RegisterFixture, SameStageKeepsRegistrationOrderInALiveList) {
    Spawn(0, 1);
    std::vector<Enemy*>& live = EnemiesManager::GetEnemiesOnStage(1);
    Spawn(1, 1);
    Spawn(2, 4);  // more stages later must not move the list handed out earlier
    EXPECT_EQ(live, (std::vector<Enemy*>{FakeEnemy(0), FakeEnemy(1)}));
    EXPECT_EQ(&live, &EnemiesManager::GetEnemiesOnStage(1));
}

TEST_F(RegisterFixture, PreResetRemovesEveryStage) {
    Spawn(0, 0);
    Spawn(1, 3);
    Korvask::Events::PreReset.Call();
    EXPECT_EQ(EnemiesManager::GetStagesCount(), 0);
    EXPECT_FALSE(EnemiesManager::HasStage(0));
}
