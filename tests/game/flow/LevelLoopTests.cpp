// The later loops: the first pass over the templates is built exactly as authored; from
// the second pass on, enemies walk faster by the level's factor and every stage gets its
// share of added enemies, while the template's own stand where they did.
#include <gtest/gtest.h>

#include "game/flow/LevelLoop.h"
#include "game/flow/LevelLoopSettings.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "tests/game/RealGame.h"

using Vandrel::LevelLoop;
using Vandrel::LevelLoopSettings;

namespace {

TEST(LevelLoopRules, FactorsByLevelAndEnemiesByStage) {
    LevelLoopSettings s;
    s.laterLoopSpeedFactors = {2.0f, 1.5f, 1.2f};
    s.laterLoopEnemyFactor = 1.34f;
    s.laterLoopMostEnemiesPerStage = 4;
    struct Case {
        int level;
        float factor;
    };
    // Three templates: levels 1-3 as authored, 4-6 the second loop, 7 plays as level 4.
    for (const Case& c : {Case{1, 1.0f}, Case{3, 1.0f}, Case{4, 2.0f}, Case{5, 1.5f}, Case{6, 1.2f}, Case{7, 2.0f}})
        EXPECT_FLOAT_EQ(LevelLoop::SpeedFactorOf(c.level, 3, s), c.factor) << "level " << c.level;
    EXPECT_EQ(LevelLoop::Loop(3, 3), 1);
    EXPECT_EQ(LevelLoop::Loop(4, 3), 2);
    const int expected[] = {0, 1, 3, 4, 4, 5};  // a third more, rounded, up to four (five stay five)
    for (int count = 0; count <= 5; ++count) EXPECT_EQ(LevelLoop::EnemiesInLaterLoop(count, s), expected[count]);
}

/// Enemies per stage of the level the real game builds for `wonLevels` won levels, and
/// the walking-speed factor then in force.
struct Built {
    std::vector<std::vector<glm::vec3>> stages;
    float factor = 0.0f;
};
Built BuildRealLevel(int wonLevels) {
    GameTest::RealGame game(5);
    game.LoadAtLevel(wonLevels + 1);
    Built out;
    out.factor = LevelLoop::SpeedFactor();
    for (int stage = 0; Vandrel::EnemiesManager::HasStage(stage); ++stage) {
        out.stages.emplace_back();
        for (const Vandrel::Enemy* e : Vandrel::EnemiesManager::GetEnemiesOnStage(stage))
            out.stages.back().push_back(e->transform().position());
    }
    return out;
}

TEST(LevelLoopRealGame, TheSecondPassOfATemplateIsFasterAndHasAThirdMoreEnemies) {
    const Built first = BuildRealLevel(0);    // level 1
    const Built second = BuildRealLevel(15);  // level 16: the same template
    EXPECT_FLOAT_EQ(first.factor, 1.0f);
    EXPECT_GT(second.factor, 1.5f);
    ASSERT_EQ(first.stages.size(), second.stages.size());
    for (size_t s = 0; s < first.stages.size(); ++s) {
        const size_t n = first.stages[s].size();
        const size_t grown = std::max(n, std::min<size_t>(std::lround(n * 1.34), 3));
        EXPECT_EQ(second.stages[s].size(), grown) << "stage " << s;
        // The template's enemies stand where they did.
        for (size_t i = 0; i < n; ++i)
            EXPECT_TRUE(std::find(second.stages[s].begin(), second.stages[s].end(), first.stages[s][i]) !=
                        second.stages[s].end())
                << "stage " << s << " enemy " << i << " moved";
    }
}

}  // namespace
