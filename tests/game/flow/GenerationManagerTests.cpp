// Level replacement at every reset: template (n - 1) mod k, deferred destruction of the
// old level, the stored level number advanced only by a won level.
#include "game/flow/GenerationManager.h"

#include <climits>

#include "engine/spline/TrackSpline.h"
#include "game/flow/Level.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::GenerationManager;

namespace {

struct IndexCase {
    int level;
    int count;
    int index;
};

class TemplateIndexCases : public ::testing::TestWithParam<IndexCase> {};

struct GenerationFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* name : {"LevelA", "LevelB", "LevelC"}) {
            assets.Write(std::string("levels/") + name + ".json", StraightLevel(name, 20.0f, {0.5}));
        }
        loop = BuildLoop({"levels/LevelA.json", "levels/LevelB.json", "levels/LevelC.json"});
    }
    std::string SpawnedName() const {
        Engine::GameObject* go = GenerationManager::GetLevelGameObject();
        return go ? go->name() : "";
    }
    Loop loop;
};

}  // namespace

TEST_P(TemplateIndexCases, IsLevelMinusOneModuloCount) {
    const IndexCase& c = GetParam();
    EXPECT_EQ(GenerationManager::TemplateIndex(c.level, c.count), c.index);
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateIndexCases,
                         ::testing::Values(IndexCase{1, 5, 0}, IndexCase{5, 5, 4}, IndexCase{6, 5, 0},
                                           IndexCase{7, 5, 1}, IndexCase{1, 1, 0}, IndexCase{42, 1, 0},
                                           IndexCase{INT_MAX, 5, (INT_MAX - 1) % 5},
                                           // Absurd stored counts never index outside the list.
                                           IndexCase{0, 5, 4}, IndexCase{-3, 5, 1}));

TEST(GenerationManagerTests, NoTemplatesIsOutOfRange) {
    EXPECT_THROW(GenerationManager::TemplateIndex(1, 0), Engine::OutOfRangeError);
}

TEST_F(GenerationFixture, StoredCountPicksTheTemplate) {
    // Table: stored won levels -> template built.
    const std::vector<std::pair<int, std::string>> cases{{0, "LevelA"}, {1, "LevelB"}, {2, "LevelC"},
                                                         {3, "LevelA"}, {4, "LevelB"}, {300, "LevelA"}};
    for (const auto& [won, expected] : cases) {
        Engine::PlayerPrefs::SetInt("level", won);
        Raise("RequestForceReset");
        EXPECT_EQ(SpawnedName(), expected) << "won " << won;
        Frames(1);
    }
}

TEST_F(GenerationFixture, OldLevelLivesUntilTheEndOfTheFrame) {
    Raise("RequestForceReset");
    Engine::Ref<Engine::GameObject> first(GenerationManager::GetLevelGameObject());
    ASSERT_TRUE(first);
    Raise("RequestForceReset");
    Engine::Ref<Engine::GameObject> second(GenerationManager::GetLevelGameObject());
    EXPECT_TRUE(first);  // still there for the rest of the cascade
    EXPECT_NE(first.Get(), second.Get());
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(GenerationManager::GetLevel()->gameObject().name(), "LevelA");
}

TEST_F(GenerationFixture, LevelComponentsWakeInsideTheResetPhase) {
    // A handler added while Reset runs is not run by it, but PostReset reaches the new level.
    bool levelAtPostReset = false;
    Korvask::Events::PostReset += Korvask::Callback<>::Keyed(this, 1, [&] {
        levelAtPostReset = GenerationManager::GetLevel() && GenerationManager::GetLevel()->splineComputer;
    });
    Raise("RequestForceReset");
    EXPECT_TRUE(levelAtPostReset);
}

TEST_F(GenerationFixture, ReplayKeepsTheTemplateAndAWinMovesOn) {
    Raise("RequestForceReset");
    EXPECT_EQ(SpawnedName(), "LevelA");
    // Replay after a lost level: same template.
    Raise("PlayButtonPressed");
    Raise("ResetAvailable");
    Raise("RequestReset");
    Raise("RequestForceReset");
    EXPECT_EQ(SpawnedName(), "LevelA");
    // Win, then next: the count advances by one before the new level is built.
    Raise("PlayButtonPressed");
    Raise("PlayerReachedFinish");
    int storedAtReset = -1;
    Korvask::Events::Reset += Korvask::Callback<>::Keyed(this, 1, [&] { storedAtReset = Engine::PlayerPrefs::GetInt("level"); });
    Raise("RequestForceReset");
    EXPECT_EQ(storedAtReset, 1);
    EXPECT_EQ(SpawnedName(), "LevelB");
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("level"), 1);
}
