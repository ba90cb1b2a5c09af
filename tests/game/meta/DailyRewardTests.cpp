// The daily ladder over sequences of start days: each start takes whatever the day offers.
// Next days climb the ladder, a second start on a day gives nothing, a missed day starts
// again at day 1, the ladder wraps after its last day, and a clock set back never pays a
// day twice.
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/CoinsManager.h"
#include "game/meta/DailyReward.h"
#include "tests/game/GameTestFixture.h"

using Vandrel::CoinsManager;
using Vandrel::DailyReward;

namespace {

const std::vector<int> kLadder{10, 20, 30, 40, 50, 60, 70};

struct ClockCase {
    const char* name;
    std::vector<int> startDays;  ///< the local day of each start, in order
    std::vector<int> coins;      ///< what each start gives
};

class DailyRewardTest : public GameTest::GameFixture, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(DailyRewardTest, EachStartGivesWhatItsDayOffers) {
    const ClockCase& c = GetParam();
    int total = 0;
    for (size_t i = 0; i < c.startDays.size(); ++i) {
        const int given = DailyReward::Claim(c.startDays[i], kLadder);
        EXPECT_EQ(given, c.coins[i]) << c.name << ": start " << i << " on day " << c.startDays[i];
        total += c.coins[i];
    }
    EXPECT_EQ(CoinsManager::GetCoinsCount(), total) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    ClockSequences, DailyRewardTest,
    ::testing::Values(ClockCase{"first start ever", {9000}, {10}},
                      ClockCase{"next days climb", {9000, 9001, 9002}, {10, 20, 30}},
                      ClockCase{"same day twice", {9000, 9000, 9001, 9001}, {10, 0, 20, 0}},
                      ClockCase{"a skipped day restarts", {9000, 9001, 9003, 9004}, {10, 20, 10, 20}},
                      ClockCase{"clock backwards gives nothing twice", {9000, 9001, 8999, 9000, 9001, 9002},
                                {10, 20, 0, 0, 0, 30}},
                      ClockCase{"ladder wraps after day seven",
                                {9000, 9001, 9002, 9003, 9004, 9005, 9006, 9007},
                                {10, 20, 30, 40, 50, 60, 70, 10}},
                      ClockCase{"clock far ahead, then back to the truth", {9000, 9100, 9050, 9101},
                                {10, 10, 0, 20}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

using DailyRewardRestart = GameTest::GameFixture;

TEST_F(DailyRewardRestart, LadderStepSurvivesARestart) {
    const auto dir = assets.root() / "data";
    std::filesystem::create_directories(dir);
    Engine::PlayerPrefs::Open(dir);
    DailyReward::Claim(9000, kLadder);
    DailyReward::Claim(9001, kLadder);
    Engine::PlayerPrefs::Close();
    Engine::PlayerPrefs::Open(dir);  // the next start of the game
    EXPECT_EQ(DailyReward::OfferedStep(9001, 7), -1) << "today was taken before the restart";
    EXPECT_EQ(DailyReward::Claim(9002, kLadder), 30);
    Engine::PlayerPrefs::Close();
}

}  // namespace
