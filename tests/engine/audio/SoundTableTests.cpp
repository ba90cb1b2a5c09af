// The sound table as content: rows of events and moments, the music section, and errors
// that name the file and the JSON pointer.
#include "engine/audio/SoundTable.h"

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"

using Engine::SoundTable;
using nlohmann::json;

namespace {

TEST(SoundTableTests, ReadsRowsWithTheirDefaults) {
    const SoundTable t = SoundTable::Parse(json::parse(R"({
        "events": {"PlungerShoot": {"sound": "Shot", "volume": 0.7, "pitch": [0.9, 1.1], "gap": 0.05, "pan": -0.5},
                   "EnemyKilled": {"sound": "Kill", "pitch": 1.2}},
        "moments": {"CoinChime": {"sound": "Coin", "series": {"window": 0.5, "semitones": 2}}},
        "music": {"sound": "Loop", "startOn": ["Reset"], "stopOn": ["GameSucceed", "Reset"]}})"),
                                           "t.json");
    // A pitch pair fills the two ends in order, so [0.9, 1.1] gives pitchMin 0.9 and pitchMax 1.1.
    const SoundTable::Row* shot = t.Find("PlungerShoot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->sound, "Shot");
    EXPECT_FLOAT_EQ(shot->volume, 0.7f);
    EXPECT_FLOAT_EQ(shot->pitchMin, 0.9f);
    EXPECT_FLOAT_EQ(shot->pitchMax, 1.1f);
    EXPECT_FLOAT_EQ(shot->gap, 0.05f);
    EXPECT_FLOAT_EQ(shot->pan, -0.5f);
    const SoundTable::Row* kill = t.Find("EnemyKilled");
    ASSERT_NE(kill, nullptr);
    // This row gives only a sound and a pitch, so volume 1 and gap 0 are the defaults. A single
    // pitch number sets both ends: 1.2 becomes the range 1.2 to 1.2.
    EXPECT_FLOAT_EQ(kill->volume, 1.0f);
    EXPECT_FLOAT_EQ(kill->pitchMin, 1.2f);
    EXPECT_FLOAT_EQ(kill->pitchMax, 1.2f);
    EXPECT_FLOAT_EQ(kill->gap, 0.0f);
    const SoundTable::Row* coin = t.Find("CoinChime");
    ASSERT_NE(coin, nullptr);
    ASSERT_TRUE(coin->series);
    EXPECT_FLOAT_EQ(coin->series->semitones, 2.0f);
    // The series in the table gives no step count, so 8 is the default.
    EXPECT_EQ(coin->series->steps, 8);
    EXPECT_EQ(t.Find("Missing"), nullptr);
    // Reset stands in both startOn and stopOn but is listed once, and GameSucceed is listed though
    // it has no row. The comparison also fixes the sorted order.
    EXPECT_EQ(t.EventNames(), (std::vector<std::string>{"EnemyKilled", "GameSucceed", "PlungerShoot", "Reset"}))
        << "moments are not events; music triggers are";
    EXPECT_EQ(t.SoundNames(), (std::vector<std::string>{"Coin", "Kill", "Loop", "Shot"}));
}

struct ErrorCase {
    const char* name;
    const char* table;
    // The expected start of the text after the file name: a JSON pointer, a colon and the reason.
    // It may stop short of the full message.
    const char* message;
};

class SoundTableErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SoundTableErrorTest, NamesTheFileAndTheField) {
    try {
        SoundTable::Parse(json::parse(GetParam().table), "audio/SoundTable.json");
        // Reached only when Parse throws nothing. An exception of another type would pass the
        // handler below and fail the test as well.
        FAIL() << "accepted " << GetParam().table;
    } catch (const Engine::ContentError& e) {
        // rfind from position 0 can match only at the very beginning, so a result of 0 means the
        // message starts with the file name and the expected text.
        EXPECT_EQ(std::string(e.what()).rfind(std::string("audio/SoundTable.json: ") + GetParam().message, 0), 0u)
            << e.what();
    }
}

// Array elements count from 0 in a JSON pointer, so the second pitch is /pitch/1, and a slash
// inside a key is written ~1, which turns a/b into a~1b. The last argument puts each case's name
// into the test name, so the names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    BadTables, SoundTableErrorTest,
    ::testing::Values(
        ErrorCase{"UnknownSection", R"({"sounds": {}})", "/: unknown field 'sounds'"},
        ErrorCase{"RowWithoutSound", R"({"events": {"PlungerShoot": {"volume": 1}}})",
                  "/events/PlungerShoot: missing 'sound'"},
        ErrorCase{"PitchUpsideDown", R"({"events": {"A": {"sound": "s", "pitch": [1.2, 0.8]}}})",
                  "/events/A/pitch/1: the highest pitch is below the lowest"},
        ErrorCase{"NegativeGap", R"({"moments": {"M": {"sound": "s", "gap": -1}}})",
                  "/moments/M/gap: -1 is out of range"},
        ErrorCase{"PanOutside", R"({"moments": {"M": {"sound": "s", "pan": 2}}})", "/moments/M/pan: 2 is out of range"},
        ErrorCase{"SeriesWithoutWindow", R"({"moments": {"M": {"sound": "s", "series": {}}}})",
                  "/moments/M/series: missing 'window'"},
        ErrorCase{"BothSections", R"({"events": {"A": {"sound": "s"}}, "moments": {"A": {"sound": "s"}}})",
                  "/moments/A: 'A' is already a row of 'events'"},
        ErrorCase{"MusicTriggerNotText", R"({"music": {"sound": "m", "startOn": [3]}})",
                  "/music/startOn/0: expected a string, found number"},
        ErrorCase{"SecondLoopWithoutSound", R"({"music": [{"sound": "m"}, {"startOn": ["Reset"]}]})",
                  "/music/1: missing 'sound'"},
        ErrorCase{"KeyWithSlash", R"({"events": {"a/b": {"sound": 1}}})", "/events/a~1b/sound: expected a string"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
