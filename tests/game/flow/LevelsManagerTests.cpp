// The persisted count of won levels and the 1-based level number derived from it.
#include "game/flow/LevelsManager.h"

#include <climits>

#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::LevelsManager;

struct LevelsManagerFixture : GameFixture {};

namespace {

struct LevelCase {
    const char* name;
    bool stored;  // whether "level" is in the store at all
    int won;
    int level;        // GetLevel() before the increase
    int afterIncrease;  // stored count after one RequestLevelIncrease
};

class LevelsManagerCases : public GameFixture, public ::testing::WithParamInterface<LevelCase> {};

}  // namespace

TEST_P(LevelsManagerCases, LevelIsWonCountPlusOneAndIncreaseAddsOne) {
    const LevelCase& c = GetParam();
    if (c.stored) Engine::PlayerPrefs::SetInt(LevelsManager::LevelKey, c.won);
    Engine::GameObject::Create("Levels").AddComponent<LevelsManager>();
    EXPECT_EQ(LevelsManager::GetLevel(), c.level);
    Korvask::Events::RequestLevelIncrease.Call();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(LevelsManager::LevelKey), c.afterIncrease);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelsManagerCases,
                         ::testing::Values(LevelCase{"FreshInstall", false, 0, 1, 1},
                                           LevelCase{"AfterFourWins", true, 4, 5, 5},
                                           LevelCase{"TopOfTheRangeStaysPut", true, INT_MAX, INT_MAX, INT_MAX},
                                           // The game never saves a negative count: one reads as none won.
                                           LevelCase{"NegativeReadsAsNoneWon", true, -3, 1, 1},
                                           LevelCase{"BottomOfTheRangeReadsAsNoneWon", true, INT_MIN, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelsManagerFixture, LevelsManagerStopsListeningWhenDestroyed) {
    Engine::GameObject& go = Engine::GameObject::Create("Levels");
    go.AddComponent<LevelsManager>();
    Engine::GameObject::DestroyImmediate(&go);
    Korvask::Events::RequestLevelIncrease.Call();
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(LevelsManager::LevelKey));
}
