// The autoplay bot on the real game: the main scene with its screens, driven only by the
// taps the bot injects into the pointer path, plays levels to their end.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "framework/events/Events.h"
#include "game/RealGame.h"
#include "game/autoplay/AutoplayBot.h"

namespace {

/// The real game with the bot playing it.
class Game : public GameTest::RealGame {
public:
    using RealGame::RealGame;
    Vandrel::AutoplayBot& Start(int levels, std::ostream& report) {
        auto& bot = runtime().AddSubsystem<Vandrel::AutoplayBot>(levels, report);
        Load();
        return bot;
    }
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
