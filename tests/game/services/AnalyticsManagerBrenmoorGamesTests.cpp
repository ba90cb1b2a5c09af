// Level reports: the numbering in loops of ten, the start count, the play time and the
// progress of a result, and what reaches the analytics file.
#include "game/services/AnalyticsManagerBrenmoorGames.h"

#include <climits>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/NdjsonFile.h"
#include "tests/game/services/ServicesFixture.h"

using namespace ServicesTest;
using Vandrel::AnalyticsManagerBrenmoorGames;

namespace {

// Plays a built level loop by raising game events and checks the level_start and level_finish
// reports that the fixture's observer collects. SetUp builds the loop on a single written track,
// adds the analytics manager and then forces a reset, so a test begins before the play button.
// Tests choose another starting point by writing the saved "level" and "brenmoorLevelStartCount"
// preferences. Params picks reports by name in the order they arrived, and PlaySeconds runs the
// frames that make up the play time.
struct AnalyticsFixture : ServicesFixture {
    void SetUp() override {
        ServicesFixture::SetUp();
        assets.Write("levels/Track.json", GameTest::StraightLevel("Track", 24.0f, {}));
        loop = BuildLoop({"levels/Track.json"}, 0.0f);  // the player stays where a test puts it
        analytics = &loop.managers->AddComponent<AnalyticsManagerBrenmoorGames>();
        Raise("RequestForceReset");
    }
    /// The reports named `name`, oldest first.
    std::vector<nlohmann::ordered_json> Params(const std::string& name) const {
        std::vector<nlohmann::ordered_json> out;
        for (const Report& r : reports)
            if (r.name == name) out.push_back(r.params);
        return out;
    }
    void PlaySeconds(float seconds, float frame = 0.1f) {
        // Adding 0.5 rounds to the nearest frame count, so a quotient just under a whole number
        // does not lose a frame: 42.9 s at 0.1 s gives 429 frames.
        const int frames = static_cast<int>(seconds / frame + 0.5f);
        for (int i = 0; i < frames; ++i) runtime->Frame(frame);
    }
    Loop loop;
    AnalyticsManagerBrenmoorGames* analytics = nullptr;
};

}  // namespace

TEST_F(AnalyticsFixture, LevelsAreReportedAsLoopsOfTen) {
    struct Case {
        int level;
        int number;
        int loop;
    };
    for (const Case& c :
         {Case{1, 1, 1}, Case{10, 10, 1}, Case{11, 1, 2}, Case{20, 10, 2}, Case{25, 5, 3}, Case{101, 1, 11}}) {
        // The preference holds the level minus one. Level 25 is saved as 24, which gives number 24
        // % 10 + 1 = 5 and loop 24 / 10 + 1 = 3.
        Engine::PlayerPrefs::SetInt("level", c.level - 1);
        const auto p = analytics->GetBaseParameters();
        EXPECT_EQ(p["level_number"], c.number) << "level " << c.level;
        EXPECT_EQ(p["level_loop"], c.loop) << "level " << c.level;
        EXPECT_EQ(p["level_name"], "level_" + std::to_string(c.number)) << "level " << c.level;
    }
}

TEST_F(AnalyticsFixture, LevelStartReportsTheBaseParametersInOrder) {
    Engine::PlayerPrefs::SetInt("level", 24);
    Raise("PlayButtonPressed");
    const auto starts = Params("level_start");
    ASSERT_EQ(starts.size(), 1u);
    // Comparing the dumped text pins the order of the keys and the form of the values, such as 0
    // rather than false for level_random.
    EXPECT_EQ(starts[0].dump(),
              R"({"level_number":5,"level_name":"level_5","level_count":1,"level_diff":"normal","level_loop":3,)"
              R"("level_random":0,"level_type":"normal"})");
}

TEST_F(AnalyticsFixture, StartCountGrowsAtEveryStartAndAFinishRepeatsIt) {
    EXPECT_EQ(AnalyticsManagerBrenmoorGames::GetStartLevelCount(), 0);  // a new player
    Raise("PlayButtonPressed");
    loop.follower->SetPercent(0.5);
    runtime->Frame(0.1f);
    Korvask::Events::GameLosed.Call();
    // A loss leaves the saved level alone, so the second start has the same level_number while its
    // level_count goes from 1 to 2.
    Raise("RequestForceReset");  // replay the same level
    Raise("PlayButtonPressed");
    Raise("PlayerReachedFinish");
    const auto starts = Params("level_start");
    const auto finishes = Params("level_finish");
    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(finishes.size(), 2u);
    EXPECT_EQ(starts[0]["level_count"], 1);
    EXPECT_EQ(finishes[0]["level_count"], 1);
    EXPECT_EQ(starts[1]["level_count"], 2);
    EXPECT_EQ(finishes[1]["level_count"], 2);
    EXPECT_EQ(starts[1]["level_number"], starts[0]["level_number"]);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("brenmoorLevelStartCount"), 2);
}

TEST_F(AnalyticsFixture, SavedCountsAtTheEdgesOfTheRangeNeitherWrapNorGoNegative) {
    // Table: a saved start count (and level) -> what the next start reports and saves.
    struct Case {
        int savedCount, savedLevel;
        int reportedCount, storedCount, reportedNumber, reportedLoop;
    };
    // With INT_MAX saved, the level after it is held at INT_MAX too: (2147483647 - 1) % 10 + 1 =
    // 7, and 2147483646 / 10 + 1 = 214748365. A count of INT_MAX - 1 can still grow by one; a
    // count of INT_MAX stays where it is.
    for (const Case& c : {Case{INT_MAX, INT_MAX, INT_MAX, INT_MAX, 7, 214748365},
                          Case{INT_MAX - 1, 0, INT_MAX, INT_MAX, 1, 1},
                          Case{-5, -4, 1, 1, 1, 1},  // negative values, which the game never saves, read as 0
                          Case{INT_MIN, INT_MIN, 1, 1, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.savedCount) + " starts, " + std::to_string(c.savedLevel) + " won");
        reports.clear();
        Engine::PlayerPrefs::SetInt("brenmoorLevelStartCount", c.savedCount);
        Engine::PlayerPrefs::SetInt("level", c.savedLevel);
        // Checked before the start below rewrites the preference, so the getter itself has to turn
        // a negative saved count into 0.
        EXPECT_GE(AnalyticsManagerBrenmoorGames::GetStartLevelCount(), 0);
        Korvask::Events::GameStarted.Call();
        const auto starts = Params("level_start");
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0]["level_count"], c.reportedCount);
        EXPECT_EQ(starts[0]["level_number"], c.reportedNumber);
        EXPECT_EQ(starts[0]["level_loop"], c.reportedLoop);
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("brenmoorLevelStartCount"), c.storedCount);
    }
}

TEST_F(AnalyticsFixture, TimeIsThePlayTimeOfTheWholeRunTruncated) {
    Raise("PlayButtonPressed");
    // 800 frames of 0.125 s add up to exactly 100. Frames of 0.1 s could sum to slightly less, and
    // truncation would then report 99.
    PlaySeconds(100.0f, 0.125f);  // exact in floats
    Raise("PlayerReachedFinish");
    PlaySeconds(20.0f);  // on the success screen: not play time
    Raise("RequestForceReset");
    PlaySeconds(5.0f);  // on the start screen: not play time either
    Raise("PlayButtonPressed");
    // The total is 100 + 42.9 = 142.9, reported as 142. Counting the 25 s spent on the two screens
    // would give 167. The fraction is far enough from a whole number that the rounding of 0.1 s
    // frames cannot change the result.
    PlaySeconds(42.9f);
    Raise("PlayerReachedFinish");
    const auto finishes = Params("level_finish");
    ASSERT_EQ(finishes.size(), 2u);
    EXPECT_EQ(finishes[0]["time"], 100);
    EXPECT_EQ(finishes[1]["time"], 142);
}

TEST_F(AnalyticsFixture, AWinReportsFullProgressAndALossItsTruncatedProgress) {
    struct Case {
        double percent;
        bool won;
        const char* result;
        int progress;
    };
    // A loss truncates: 0.378 gives 37, and 0.999 gives 99 rather than a full 100. The win is
    // placed at 0.5 to show that its 100 does not come from the position.
    for (const Case& c : {Case{0.378, false, "lose", 37}, Case{0.5, true, "win", 100}, Case{0.0, false, "lose", 0},
                          Case{0.999, false, "lose", 99}}) {
        // Each round expects exactly one finish, so the reports of the round before must go first.
        reports.clear();
        Raise("RequestForceReset");
        Raise("PlayButtonPressed");
        loop.follower->SetPercent(c.percent);
        runtime->Frame(0.1f);
        if (c.won)
            Raise("PlayerReachedFinish");
        else
            Korvask::Events::GameLosed.Call();
        const auto finishes = Params("level_finish");
        ASSERT_EQ(finishes.size(), 1u);
        const auto& f = finishes[0];
        EXPECT_EQ(f["result"], c.result);
        EXPECT_EQ(f["progress"], c.progress) << c.percent;
        EXPECT_EQ(f["continue"], 0);
        // The base parameters come first, then the result's own, in this order.
        std::vector<std::string> keys;
        // An ordered_json iterates in insertion order, so this list shows the order in which the
        // parameters were added.
        for (const auto& [k, v] : f.items()) keys.push_back(k);
        EXPECT_EQ(keys,
                  (std::vector<std::string>{"level_number", "level_name", "level_count", "level_diff", "level_loop",
                                            "level_random", "level_type", "result", "time", "progress", "continue"}));
    }
}

TEST_F(AnalyticsFixture, EveryReportIsFlushedToTheFileAtOnce) {
    Raise("PlayButtonPressed");
    // No frame has run since the event, so the report must have been written during the call that
    // raised it.
    EXPECT_EQ(Engine::Analytics::BufferedCount(), 0u);
    Raise("PlayerReachedFinish");
    const auto lines = Engine::NdjsonFile::Read(assets.root() / "analytics.ndjson");
    ASSERT_EQ(lines.objects.size(), 2u);
    EXPECT_EQ(lines.objects[0]["name"], "level_start");
    EXPECT_EQ(lines.objects[1]["name"], "level_finish");
    EXPECT_EQ(lines.objects[1]["parameters"]["result"], "win");
}

TEST_F(AnalyticsFixture, ARevivedPlayerSendsNothing) {
    Raise("PlayButtonPressed");
    // Drops the level_start of the press above, so anything left at the end comes from the two
    // revive events.
    reports.clear();
    Raise("PreReviveAccepted");
    Raise("PostReviveAccepted");
    EXPECT_TRUE(reports.empty());
}
