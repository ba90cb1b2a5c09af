// Boss levels: every fifth level ends with the armoured boss, and no other level has one,
// in the first loop over the templates and in the harder ones after it. The boss is half
// as big again as the others and its helmet takes the shot meant for its head: a pull
// tears the helmet off and leaves it standing, the next one kills it, and it sheds its
// armour as it falls.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/enemies/EnemyBoss.h"
#include "game/flow/BossLevel.h"
#include "game/flow/GameSettings.h"
#include "tests/game/RealGame.h"

using Vandrel::BossLevel;
using Vandrel::Enemy;
using Vandrel::EnemyBallPart;
using Vandrel::EnemiesManager;

namespace {

TEST(BossLevelRules, EveryFifthLevelAndNoOther) {
    for (int level = -5; level <= 40; ++level)
        EXPECT_EQ(BossLevel::IsBossLevel(level), level > 0 && level % 5 == 0) << "level " << level;
}

/// The bosses and the others of each stage of the level the real game builds after
/// `wonLevels` won levels.
struct Census {
    int bossStage = -1;
    int stages = 0;
    std::vector<int> bosses;  // per stage
    std::vector<int> enemies;
};
Census BuildRealLevel(int wonLevels) {
    GameTest::RealGame game(5);
    game.LoadAtLevel(wonLevels + 1);
    Census out;
    out.bossStage = BossLevel::BossStage();
    for (int stage = 0; EnemiesManager::HasStage(stage); ++stage) {
        ++out.stages;
        out.bosses.push_back(0);
        out.enemies.push_back(0);
        for (const Enemy* e : EnemiesManager::GetEnemiesOnStage(stage)) {
            ++out.enemies.back();
            if (dynamic_cast<const Vandrel::EnemyBoss*>(e)) ++out.bosses.back();
        }
    }
    return out;
}

TEST(BossLevelRealGame, LevelsFiveTenFifteenAndTheirLaterLoopsEndWithTheBossAlone) {
    for (int level : {1, 4, 5, 6, 10, 11, 15, 16, 20, 29, 30}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Census c = BuildRealLevel(level - 1);
        ASSERT_GT(c.stages, 0);
        int bosses = 0;
        for (int n : c.bosses) bosses += n;
        if (!BossLevel::IsBossLevel(level)) {
            EXPECT_EQ(bosses, 0);
            EXPECT_EQ(c.bossStage, -1);
            continue;
        }
        // One boss, on the last stage, with nobody beside it (a later loop adds none).
        EXPECT_EQ(bosses, 1);
        EXPECT_EQ(c.bossStage, c.stages - 1);
        EXPECT_EQ(c.bosses.back(), 1);
        EXPECT_EQ(c.enemies.back(), 1);
    }
}

EnemyBallPart* PartNamed(Enemy& enemy, const std::string& name) {
    for (const auto& part : enemy.parts) {
        if (part && part->name() == name) return part.Get();
    }
    return nullptr;
}

/// What a plunger shot from in front of `enemy`, up where the game camera stands, at the
/// centre of `part` meets first.
std::string FirstHitAiming(Enemy& enemy, const EnemyBallPart& part) {
    const auto& s = Korvask::Scriptable::ScriptableManager::GetScriptableObject<Vandrel::GameSettings>();
    const glm::vec3 at = part.transform().position();
    const glm::vec3 from = at + enemy.transform().forward() * 10.0f + glm::vec3(0.0f, 4.0f, 0.0f);
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(from, glm::normalize(at - from), hit, 30.0f, s.shootLayerMask)) return "nothing";
    return hit.gameObject ? hit.gameObject->name() : "nothing";
}

TEST(BossLevelRealGame, TheHelmetTakesTheFirstPullAndTheBossFallsToTheNext) {
    GameTest::RealGame game(5);
    game.LoadAtLevel(5);
    const int stage = BossLevel::BossStage();
    ASSERT_GE(stage, 0);
    Enemy* boss = EnemiesManager::GetEnemiesOnStage(stage).front();
    Enemy* other = EnemiesManager::GetEnemiesOnStage(0).front();
    ASSERT_NE(dynamic_cast<Vandrel::EnemyBoss*>(boss), nullptr);
    EnemyBallPart* helmet = PartNamed(*boss, "Helmet");
    EnemyBallPart* plate = PartNamed(*boss, "ChestPlate");
    ASSERT_TRUE(helmet && plate);

    // Half as big again: its head stands well above any other model's.
    const float bossHeight = boss->head->transform().position().y - boss->transform().position().y;
    const float otherHeight = other->head->transform().position().y - other->transform().position().y;
    EXPECT_GT(bossHeight, 1.4f * otherHeight);

    // The armour is in the way of a shot at the head or at the torso.
    EXPECT_EQ(FirstHitAiming(*boss, *boss->head), "Helmet");
    EXPECT_EQ(FirstHitAiming(*boss, *boss->body), "ChestPlate");

    // Torn off, the helmet goes alone: the boss keeps its head, its limbs and its life.
    helmet->OnLimbBroken();
    game.Frames(60);
    EXPECT_TRUE(helmet->IsDetached());
    EXPECT_FALSE(boss->IsKilled());
    for (EnemyBallPart* p : {boss->head.Get(), boss->body.Get(), boss->leftHand.Get(), boss->rightHand.Get(),
                             boss->leftLeg.Get(), boss->rightLeg.Get(), plate})
        EXPECT_FALSE(p->IsDetached()) << p->name();
    // Now the head is open to a shot, and losing it kills; the plate falls with the body.
    EXPECT_EQ(FirstHitAiming(*boss, *boss->head), "Head");
    boss->head->OnLimbBroken();
    game.Frames(60);
    EXPECT_TRUE(boss->IsKilled());
    EXPECT_TRUE(plate->IsDetached());
}

/// The caption object under the named holder (a start-screen badge or an in-game banner).
Engine::GameObject& CaptionOf(const std::string& holder) {
    const auto found = Engine::Runtime::Current().scene().FindAll(holder, true);
    if (found.size() != 1) throw std::runtime_error("want one " + holder + ", found " + std::to_string(found.size()));
    Engine::GameObject* caption = GameTest::RealGame::Named(*found.front(), "Caption");
    if (!caption) throw std::runtime_error(holder + " has no Caption");
    return *caption;
}

TEST(BossLevelRealGame, TheBadgeAndTheBannerAnnounceOnlyTheBoss) {
    for (int level : {4, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameTest::RealGame game(5);
        game.LoadAtLevel(level);
        const bool boss = level == 5;
        Engine::GameObject& badge = CaptionOf("BossBadge");
        Engine::GameObject& banner = CaptionOf("BossBanner");
        EXPECT_EQ(badge.activeSelf(), boss);
        EXPECT_FALSE(banner.activeSelf());
        // The rider arrives at every stage in turn: only the boss's raises the banner,
        // which goes again after its time.
        Korvask::Events::PlayButtonPressed.Call();
        game.Frames(2);
        int stages = 0;
        while (EnemiesManager::HasStage(stages)) ++stages;
        for (int stage = 0; stage < stages; ++stage) {
            Korvask::Events::PlayerReachedStage.Call(stage);
            game.Frames(1);
            EXPECT_EQ(banner.activeSelf(), boss && stage == stages - 1) << "stage " << stage;
        }
        game.Frames(150);  // 2.5 s
        EXPECT_FALSE(banner.activeSelf());
    }
}

}  // namespace
