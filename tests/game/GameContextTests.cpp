// The game's context and the process state it is part of: every class-wide registry
// registers itself, and one reset after a played level leaves all of them as a fresh
// process has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "game/GameContext.h"
#include "game/RealGame.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/camera/MainCamera.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/EnemyColorManager.h"
#include "game/enemies/Finish.h"
#include "game/flow/CoinsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GenerationManager.h"
#include "game/flow/ProgressManager.h"
#include "game/flow/ScoreManager.h"
#include "game/player/InputManager.h"
#include "game/player/Player.h"
#include "game/player/PlungersMagazinePool.h"
#include "game/services/MonetizationManagerBrenmoorGames.h"
#include "game/ui/TutorialManager.h"
#include "support/FreshProcess.h"
#include "support/NameList.h"

using Vandrel::GameContext;

namespace {

using Testing::Has;
using Testing::Joined;

/// The bot plays the first level to its end; then the runtime and its objects go, and the
/// process state keeps what the level left in it.
void PlayALevelAndStop(GameTest::RealGame& game) {
    // The bot is handed this stream, and its text goes into the failed assertion below, so a level
    // the bot could not finish comes with its own account.
    std::ostringstream report;
    // The bot joins the runtime before the scene is loaded, so it is already in place when the
    // first frame runs.
    auto& bot = game.runtime().AddSubsystem<Vandrel::AutoplayBot>(1, report);
    game.Load();
    // The cap is 10800 frames, which at 1/60 s each is 180 s of game time. The loop ends earlier
    // once the application is asked to quit; the returned frame count is ignored, because the
    // bot's own state decides below.
    game.RunUntilQuit(60 * 60 * 3);
    // The bot has to be asked before Stop(), which destroys the runtime and leaves this reference
    // dangling. A failure here returns from this helper only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to end their test as well.
    ASSERT_TRUE(bot.finished()) << report.str();
    game.Stop();
}

}  // namespace

// The test starts no game of its own, so when run alone it passes only if the names are registered
// without a level being played. The list is a lower bound: a missing name fails, while an
// additional registry does not.
TEST(GameContextTests, EveryRegistryTheGameSharesIsRegistered) {
    const auto registered = GameContext::Registered();
    for (const char* name : {"GameManager.isResetAvailable",
                             "GameManager.isGameStarted",
                             "GameManager.isGameSucceed",
                             "GameManager.isGameLosed",
                             "GenerationManager.spawnedLevel",
                             "GenerationManager.spawnedLevelGameObject",
                             "CoinsManager.coinsCountOnLevel",
                             "CoinsManager.coinsMultiplierOnLevel",
                             "ScoreManager.score",
                             "ProgressManager.strategy",
                             "Player.player",
                             "InputManager.isPointerDown",
                             "InputManager.horizontal",
                             "InputManager.vertical",
                             "EnemiesManager.enemiesLines",
                             "PlungersMagazinePool.cached",
                             "PlungersMagazinePool.retrieved",
                             "PlungersMagazinePool.s_prefab",
                             "EnemyColorManager.colors",
                             "MonetizationManagerBrenmoorGames.settings",
                             "MonetizationManagerBrenmoorGames.manager",
                             "MonetizationManagerBrenmoorGames.rewardedCallBack",
                             "TutorialManager.settings",
                             "Finish.finish",
                             "MainCamera.s_camera"}) {
        EXPECT_TRUE(Has(registered, name)) << name;
    }
    // Each registers once.
    auto sorted = registered;
    // adjacent_find compares neighbours only, so duplicates must be brought together first: a, b,
    // a would pass unsorted, but a, a, b is caught. The sort works on a copy, and the failure
    // message keeps the order of registration.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << Joined(registered);
}

TEST(GameContextTests, AResetAfterAPlayedLevelLeavesEveryRegistryEmpty) {
    GameTest::RealGame game(3);
    ASSERT_NO_FATAL_FAILURE(PlayALevelAndStop(game));

    // The level filled the registries, and destroying its objects did not empty them all.
    const auto occupied = GameContext::Occupied();
    // Without this check the test could pass on a level that filled nothing, since registries that
    // were never touched are empty after a reset too.
    for (const char* name : {"EnemiesManager.enemiesLines", "PlungersMagazinePool.cached", "ProgressManager.strategy",
                             "EnemyColorManager.colors", "TutorialManager.settings"}) {
        EXPECT_TRUE(Has(occupied, name)) << name << " after the level: " << Joined(occupied);
    }
    EXPECT_FALSE(Korvask::Core::FrameworkContext::Current().scriptables.empty());

    // The runtime is already gone at this point, so no living object loses its state to the reset.
    // The framework's settings map and pools sit in a context of their own, which gets its own
    // reset.
    GameContext::Reset();
    Korvask::Core::FrameworkContext::Reset();

    // The registry is asked again here, because the list taken above is a snapshot from before the
    // reset.
    EXPECT_TRUE(GameContext::Occupied().empty()) << Joined(GameContext::Occupied());
    // The same, through what the game reads.
    EXPECT_FALSE(Vandrel::GameManager::IsGameStarted());
    EXPECT_FALSE(Vandrel::GameManager::IsGameSucceed());
    EXPECT_FALSE(Vandrel::GameManager::IsGameLosed());
    // The level's objects died with the runtime, so a pointer kept here would be dangling; null is
    // the only value the next run can start from.
    EXPECT_EQ(Vandrel::GenerationManager::GetLevel(), nullptr);
    EXPECT_EQ(Vandrel::GenerationManager::GetLevelGameObject(), nullptr);
    EXPECT_EQ(Vandrel::CoinsManager::GetCoinsCountOnLevel(), 0);
    // The multiplier's start value is 0, not a neutral 1.
    EXPECT_EQ(Vandrel::CoinsManager::GetCoinsMultiplierOnLevel(), 0);
    EXPECT_EQ(Vandrel::ScoreManager::GetScore(), 0);
    EXPECT_EQ(Vandrel::ProgressManager::GetStrategy(), nullptr);
    EXPECT_EQ(Vandrel::Player::GetPlayer(), nullptr);
    EXPECT_FALSE(Vandrel::InputManager::IsPointerDown());
    EXPECT_EQ(Vandrel::InputManager::GetHorizontal(), 0.0f);
    EXPECT_EQ(Vandrel::InputManager::GetVertical(), 0.0f);
    EXPECT_EQ(Vandrel::EnemiesManager::GetStagesCount(), 0);
    EXPECT_TRUE(Vandrel::PlungersMagazinePool::cached().empty());
    EXPECT_TRUE(Vandrel::PlungersMagazinePool::retrieved().empty());
    EXPECT_EQ(Vandrel::PlungersMagazinePool::s_prefab(), nullptr);
    EXPECT_EQ(Vandrel::EnemyColorManager::colors(), nullptr);
    // The static is a holder, and the dereference reaches the pointer inside it; the comparison is
    // about that pointer, not the holder.
    EXPECT_EQ(*Vandrel::MonetizationManagerBrenmoorGames::manager, nullptr);
    EXPECT_EQ(*Vandrel::MonetizationManagerBrenmoorGames::settings, nullptr);
    // An empty callback converts to false. One that outlived the reset could still refer to
    // objects of the finished run.
    EXPECT_FALSE(*Vandrel::MonetizationManagerBrenmoorGames::rewardedCallBack);
    EXPECT_EQ(*Vandrel::TutorialManager::settings, nullptr);
    EXPECT_FALSE(Vandrel::TutorialManager::IsTutorial());
    EXPECT_EQ(Vandrel::Finish::Current(), nullptr);
    EXPECT_EQ(Vandrel::MainCamera::Camera(), nullptr);
    // The framework's registries: the settings map and the pools.
    EXPECT_TRUE(Korvask::Core::FrameworkContext::Current().scriptables.empty());
    const auto& pools = Korvask::Core::FrameworkContext::Current().pools;
    // Both a missing pool manager and one without pools count as fresh. The null test comes first
    // because it also guards the dereference after it.
    EXPECT_TRUE(!pools || pools->pools.empty());
}

// Every layer's process state joins one registry: the engine's, the framework's and the
// game's globals, each with a check of its own start value.
TEST(ProcessStateAfterPlayTests, EveryLayersGlobalsAreRegistered) {
    const auto registered = Engine::ProcessState::Registered();
    for (const char* name : {"Time", "Random", "Application", "Screen", "Resources", "PlayerPrefs", "Haptics",
                             "Analytics", "Reachability", "Clock", "ContentLoad", "SceneLoader", "TransformChanges",
                             "Events", "FrameworkContext", "Wardrobe.LooksChanged", "HitFeedback.current",
                             "GameManager.isGameStarted",
                             "ScoreManager.score", "PlungersMagazinePool.cached"}) {
        EXPECT_TRUE(Has(registered, name)) << name;
    }
    // The game's context is the game layer of the same registry.
    EXPECT_EQ(GameContext::Registered(), Engine::ProcessState::Registered(Engine::ProcessState::Layer::Game));
}

TEST(ProcessStateAfterPlayTests, OneResetAfterAPlayedLevelBringsEveryGlobalBackToItsStart) {
    GameTest::RealGame game(2);
    ASSERT_NO_FATAL_FAILURE(PlayALevelAndStop(game));

    // The level moved globals of every layer, and ending its runtime did not put them back.
    const auto moved = Engine::ProcessState::NotAtStart();
    // GameManager.isGameSucceed is among the names, so the level has to end in a win; a lost run
    // would leave that flag at its start and fail here.
    for (const char* name : {"Time", "Random", "Application", "Resources", "Haptics", "Events", "FrameworkContext",
                             "GameManager.isGameSucceed", "EnemiesManager.enemiesLines", "PlungersMagazinePool.cached"}) {
        EXPECT_TRUE(Has(moved, name)) << name << " after the level: " << Joined(moved);
    }

    // One call covers the engine, framework and game layers. It follows Stop(), so no runtime is
    // using the state; the game's destructor later finds nothing left to stop and resets the state
    // once more.
    Testing::FreshProcess::Reset();

    EXPECT_TRUE(Engine::ProcessState::NotAtStart().empty()) << Joined(Engine::ProcessState::NotAtStart());
    // The same, through what the engine and the framework read.
    EXPECT_EQ(Engine::Time::frameCount(), 0);
    // Start values are not all zero: time runs at scale 1 in a fresh process.
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Engine::Application::quitRequested());
    EXPECT_EQ(Engine::Analytics::BufferedCount(), 0u);
    EXPECT_EQ(Engine::Haptics::LastPulse(), std::nullopt);
    // A subscription left behind would let the next run's events call handlers that belong to the
    // finished one. The event's name is printed to show which one kept a subscriber.
    for (const Korvask::IEvent* event : Korvask::Events::All()) EXPECT_EQ(event->SubscriberCount(), 0u) << event->name;
    EXPECT_TRUE(Korvask::Core::FrameworkContext::Current().scriptables.empty());
    // This flag was required to be set after the level, so reading false here shows a real change
    // back.
    EXPECT_FALSE(Vandrel::GameManager::IsGameSucceed());
    EXPECT_TRUE(Vandrel::PlungersMagazinePool::cached().empty());
}
