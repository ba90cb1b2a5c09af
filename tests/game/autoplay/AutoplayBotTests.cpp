// The autoplay bot on the real game: the main scene with its screens, driven only by the
// taps the bot injects into the pointer path, plays levels to their end.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/services/AdsMediation.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "framework/core/AutoLoader.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/Events.h"
#include "game/AllContent.h"
#include "game/CombatContent.h"
#include "game/GameContext.h"
#include "game/autoplay/AutoplayBot.h"

namespace fs = std::filesystem;

namespace {

class Game {
public:
    explicit Game(unsigned seed) {
        dataDir_ = fs::temp_directory_path() / ("plunger-bot-" + std::to_string(::getpid()));
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
        wasHeadless_ = Engine::Application::isHeadless();
        Korvask::Events::ResetAllSubscribers();
        Korvask::Core::FrameworkContext::Reset();
        Vandrel::GameContext::Reset();
        Vandrel::ResetCombatStatics();
        Vandrel::RegisterAllContent();
        Engine::Application::SetHeadless(true);
        Engine::Application::SetAssetsPath(PLUNGER_SOURCE_ASSETS);
        Engine::Application::ResetQuit();
        Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
        Engine::Random::InitState(seed);
        Engine::Screen::SetResolution(540, 960);
        Engine::PlayerPrefs::Open(dataDir_);
        runtime_ = std::make_unique<Engine::Runtime>();
        runtime_->AddSubsystem<Engine::InputSystem>();
        runtime_->AddSubsystem<Engine::EventSystem>();
        runtime_->AddSubsystem<Engine::TweenSystem>();
        runtime_->AddSubsystem<Engine::PhysicsWorld>();
        runtime_->AddSubsystem<Engine::AnimationSystem>();
        runtime_->AddSubsystem<Engine::UISystem>();
        runtime_->AddSubsystem<Engine::AdsMediation>();
    }
    ~Game() {
        runtime_.reset();
        Engine::PlayerPrefs::Close();
        Engine::Resources::Clear();
        Korvask::Events::ResetAllSubscribers();
        Korvask::Core::FrameworkContext::Reset();
        Vandrel::GameContext::Reset();
        Vandrel::ResetCombatStatics();
        // The run asked to quit and ran headless; later tests start from a plain process.
        Engine::Application::ResetQuit();
        Engine::Application::SetHeadless(wasHeadless_);
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }

    Vandrel::AutoplayBot& Start(int levels, std::ostream& report) {
        auto& bot = runtime_->AddSubsystem<Vandrel::AutoplayBot>(levels, report);
        Korvask::Core::AutoLoader::LoadAutoLoadableObjects();
        Engine::SceneLoader::Load("scenes/main.json");
        return bot;
    }
    /// Runs fixed 1/60 s frames until the application is asked to quit, at most `frames`.
    int RunUntilQuit(int frames) {
        int n = 0;
        while (n < frames && !Engine::Application::quitRequested()) {
            runtime_->Frame(1.0f / 60.0f);
            ++n;
        }
        return n;
    }

private:
    fs::path dataDir_;
    bool wasHeadless_ = false;
    std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace

TEST(AutoplayBotTests, PlaysTwoLevelsThroughTapsReportsThemAndAsksToQuit) {
    Game game(3);
    std::ostringstream report;
    int shots = 0, clicks = 0;
    Korvask::Events::PlungerShoot += Korvask::Callback<>::Keyed(&shots, 1, [&] { ++shots; });
    Korvask::Events::PointerClick += Korvask::Callback<glm::vec2>::Keyed(&clicks, 1, [&](glm::vec2) { ++clicks; });
    Vandrel::AutoplayBot& bot = game.Start(2, report);
    const int frames = game.RunUntilQuit(60 * 60 * 3);
    ASSERT_TRUE(bot.finished()) << "after " << frames << " frames: " << report.str();
    EXPECT_TRUE(Engine::Application::quitRequested());
    EXPECT_EQ(Engine::Application::exitCode(), 0);

    ASSERT_EQ(bot.results().size(), 2u);
    int reported = 0;
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(bot.results()[i].level, static_cast<int>(i) + 1);
        EXPECT_EQ(bot.results()[i].result, "won");
        reported += bot.results()[i].shots;
    }
    EXPECT_EQ(shots, reported);
    // Shots come only from taps on the game: every one was a click that reached the gun.
    EXPECT_GE(clicks, shots);

    std::istringstream lines(report.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j["level"], count + 1);
        EXPECT_TRUE(j.contains("shots") && j.contains("seconds") && j.contains("result"));
        ++count;
    }
    EXPECT_EQ(count, 2);
}
