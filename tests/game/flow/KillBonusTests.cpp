// Bonus coins for kills by the level's walls and barrels, in the real game: the first
// level's two stages, a head pulled into a wall and a body dragged onto a barrel. Each
// kill pays what settings/KillBonusSettings.json says, at once and through the coin
// count (one change each); a kill of no wall or barrel, and the revive's, pay nothing.
#include "game/flow/KillBonus.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "framework/events/EventRecorder.h"
#include "framework/events/Events.h"
#include "game/RealGame.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "game/flow/CoinsManager.h"
#include "game/player/KillCause.h"

namespace {

using GameTest::RealGame;
using Vandrel::CoinsManager;

nlohmann::json Settings() {
    std::ifstream in(std::string(PLUNGER_SOURCE_ASSETS) + "/settings/KillBonusSettings.json");
    return nlohmann::json::parse(in);
}

TEST(KillBonusTests, AWallKillAndABarrelKillPayTheirBonus) {
    const int wall = Settings().at("wallKillCoins").get<int>();
    const int barrel = Settings().at("barrelKillCoins").get<int>();
    ASSERT_GT(wall, 0);
    ASSERT_GT(barrel, 0);

    RealGame game(7);
    game.Load();
    game.Frames(5);
    Korvask::EventRecorder recorder;
    auto until = [&](const char* event, int frames) {
        const size_t before = recorder.Count(event);
        for (int i = 0; i < frames && recorder.Count(event) == before; ++i) game.Frames(1);
        return recorder.Count(event) > before;
    };
    struct Stage {
        const char* first;   // what the first plunger sticks to
        const char* second;  // and the second
        int bonus;
    };
    Korvask::Events::PlayButtonPressed.Call();
    for (const Stage& stage : {Stage{"Head", "Wall", wall}, Stage{"Body", "Barrel", barrel}}) {
        ASSERT_TRUE(until("PlayerReachedStage", 60 * 30)) << stage.second;
        game.Frames(20);
        RealGame::Tap(RealGame::ScreenPointOf(RealGame::Nearest(stage.first)->transform().position()));
        game.Frames(6);
        const int before = CoinsManager::GetCoinsCount();
        const size_t changes = recorder.Count("CoinsCountChanged");
        RealGame::Tap(RealGame::ScreenPointOf(RealGame::Nearest(stage.second)->transform().position()));
        ASSERT_TRUE(until("EnemyKilled", 180)) << stage.second;
        EXPECT_EQ(CoinsManager::GetCoinsCount(), before + stage.bonus) << "a kill by the " << stage.second;
        EXPECT_EQ(recorder.Count("CoinsCountChanged"), changes + 1) << stage.second;
    }
}

TEST(KillBonusTests, OtherKillsPayNothing) {
    RealGame game(7);
    game.Load();
    game.Frames(5);
    Korvask::Events::PlayButtonPressed.Call();
    Korvask::EventRecorder recorder;
    for (int i = 0; i < 60 * 30 && recorder.Count("PlayerReachedStage") == 0; ++i) game.Frames(1);
    Vandrel::Enemy* enemy = Vandrel::EnemiesManager::GetEnemiesOnStage(0).front();
    EXPECT_EQ(Vandrel::KillBonus::CoinsFor(enemy), 0) << "a plain pull";
    Vandrel::KillCause::Mark(*enemy, Vandrel::KillKind::Wall, 0.5f);
    EXPECT_EQ(Vandrel::KillBonus::CoinsFor(enemy), Settings().at("wallKillCoins").get<int>());
    game.Frames(40);
    EXPECT_EQ(Vandrel::KillBonus::CoinsFor(enemy), 0) << "the wall's mark is gone after its pull";
    // The revive kills the stage: none of it is the player's doing.
    const int before = CoinsManager::GetCoinsCount();
    Korvask::Events::PreReviveAccepted.Call();
    game.Frames(2);
    EXPECT_GE(recorder.Count("EnemyKilled"), 1u);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), before);
}

}  // namespace
