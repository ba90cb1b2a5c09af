// Buffered analytics events: the observer, the ndjson file and its order.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/services/Analytics.h"
#include "engine/services/NdjsonFile.h"
#include "tests/engine/services/ServicesTestSupport.h"
#include "tests/support/KilledChild.h"

using namespace Engine;
using nlohmann::ordered_json;

namespace {
// Follows events from LogEvent through the in-memory buffer to the observer and the ndjson file.
// Analytics keeps its state for the whole process, so the fixture resets it around each test and
// points the data path at a scratch directory. The tests then read the written file back with
// NdjsonFile::Read.
struct AnalyticsFixture : ::testing::Test {
    ServicesTesting::ScratchDir dir;
    // Taken when the fixture is constructed, before SetUp replaces the path.
    std::filesystem::path previousData = Application::persistentDataPath();
    void SetUp() override {
        Analytics::Reset();
        Application::SetPersistentDataPath(dir.path());
    }
    void TearDown() override {
        // Reset runs while the data path still points at the scratch directory; the earlier path
        // returns only afterwards.
        Analytics::Reset();
        Application::SetPersistentDataPath(previousData);
    }
    std::filesystem::path file() const { return dir.path() / "analytics.ndjson"; }
};

ordered_json Params(std::initializer_list<std::pair<const char*, ordered_json>> items) {
    // Starts as an object because a default-constructed json is null, and an empty list would
    // leave it so.
    ordered_json p = ordered_json::object();
    for (const auto& [k, v] : items) p[k] = v;
    return p;
}
}  // namespace

TEST_F(AnalyticsFixture, FlushWritesOneObjectPerLineWithParametersInInsertionOrder) {
    // Keys deliberately out of alphabetical order.
    Analytics::LogEvent("level_start",
                        Params({{"level_number", 3}, {"level_name", "level_3"}, {"level_diff", "normal"}}));
    Analytics::LogEvent(
        "video_ads_available",
        Params({{"ad_type", "rewarded"}, {"placement", "revive"}, {"result", true}, {"connection", false}}));
    EXPECT_EQ(Analytics::BufferedCount(), 2u);
    EXPECT_FALSE(std::filesystem::exists(file()));  // buffered, not written yet

    Analytics::Flush();
    EXPECT_EQ(Analytics::BufferedCount(), 0u);
    const auto contents = NdjsonFile::Read(file());
    ASSERT_EQ(contents.objects.size(), 2u);
    const auto& first = contents.objects[0];
    std::vector<std::string> keys;
    for (const auto& [k, v] : first.items()) keys.push_back(k);
    // The line's own keys have a fixed order too, so the comparison is on the sequence and not
    // just on presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "parameters", "time"}));
    EXPECT_EQ(first["name"], "level_start");
    std::vector<std::string> paramKeys;
    for (const auto& [k, v] : first["parameters"].items()) paramKeys.push_back(k);
    EXPECT_EQ(paramKeys, (std::vector<std::string>{"level_number", "level_name", "level_diff"}));
    // Comparing the dumped text checks order and types together: the booleans must stay true and
    // false, not become strings or numbers.
    EXPECT_EQ(contents.objects[1]["parameters"].dump(),
              R"({"ad_type":"rewarded","placement":"revive","result":true,"connection":false})");
    // UTC ISO 8601 with milliseconds.
    const std::string time = first["time"];
    // Date 10 characters, T 1, time of day 8, point and milliseconds 4, Z 1: 24 in all.
    EXPECT_EQ(time.size(), 24u) << time;
    EXPECT_EQ(time.back(), 'Z');
}

TEST_F(AnalyticsFixture, LaterFlushesAppendAfterEarlierLines) {
    Analytics::LogEvent("a", ordered_json::object());
    Analytics::Flush();
    Analytics::LogEvent("b", ordered_json::object());
    Analytics::LogEvent("c", ordered_json::object());
    Analytics::Flush();
    Analytics::Flush();  // nothing left: writes nothing
    const auto contents = NdjsonFile::Read(file());
    ASSERT_EQ(contents.objects.size(), 3u);
    EXPECT_EQ(contents.objects[0]["name"], "a");
    EXPECT_EQ(contents.objects[1]["name"], "b");
    EXPECT_EQ(contents.objects[2]["name"], "c");
}

TEST_F(AnalyticsFixture, ObserverHearsEveryEventAtOnceWithItsParameters) {
    std::vector<std::string> seen;
    Analytics::SetObserver(
        [&](const std::string& name, const ordered_json& params) { seen.push_back(name + " " + params.dump()); });
    Analytics::LogEvent("level_finish", Params({{"result", "win"}, {"progress", 100}}));
    ASSERT_EQ(seen.size(), 1u);  // before any flush
    EXPECT_EQ(seen[0], R"(level_finish {"result":"win","progress":100})");
}

TEST_F(AnalyticsFixture, ParametersMustBeAnObject) {
    // The check comes before the buffering, so a rejected event leaves nothing behind.
    EXPECT_THROW(Analytics::LogEvent("bad", ordered_json::array({1})), InvalidArgumentError);
    EXPECT_EQ(Analytics::BufferedCount(), 0u);
}

TEST_F(AnalyticsFixture, OpenChoosesTheDirectoryAndFailedWritesKeepTheEvents) {
    ServicesTesting::ScratchDir other;
    Analytics::Open(other.path());
    EXPECT_EQ(Analytics::filePath(), other.path() / "analytics.ndjson");
    Analytics::LogEvent("x", ordered_json::object());
    // Make the file unwritable: a directory in its place.
    std::filesystem::create_directories(other.path() / "analytics.ndjson");
    {
        ServicesTesting::LogCapture log;
        // A failed write does not throw: it is logged, and the event stays in the buffer for
        // another try.
        Analytics::Flush();
        EXPECT_NE(log.text().find("kept for the next flush"), std::string::npos) << log.text();
    }
    EXPECT_EQ(Analytics::BufferedCount(), 1u);
    // Frees the name so that the flush inside Close can create a regular file there.
    std::filesystem::remove(other.path() / "analytics.ndjson");
    Analytics::Close();  // flushes into the opened file, then returns to the data directory
    // Exactly one object: the failed attempt neither lost the event nor caused it to be written
    // twice.
    EXPECT_EQ(NdjsonFile::Read(other.path() / "analytics.ndjson").objects.size(), 1u);
    EXPECT_EQ(Analytics::filePath(), file());
}

TEST_F(AnalyticsFixture, ABigBurstFlushesByItself) {
    // No Flush is called here; the LogEvent that brings the buffer to kAutoFlushCount writes the
    // batch itself.
    for (std::size_t i = 0; i < Analytics::kAutoFlushCount; ++i) Analytics::LogEvent("e", Params({{"i", i}}));
    EXPECT_EQ(Analytics::BufferedCount(), 0u);
    const auto contents = NdjsonFile::Read(file());
    ASSERT_EQ(contents.objects.size(), Analytics::kAutoFlushCount);
    // The event that triggers the flush is part of the batch, so the last line holds index
    // kAutoFlushCount - 1.
    EXPECT_EQ(contents.objects.back()["parameters"]["i"], Analytics::kAutoFlushCount - 1);
}

// Flushed events are written, not merely buffered, before Flush returns: a process killed at
// any moment afterwards keeps them, although the sync to the disk runs later, elsewhere.
TEST_F(AnalyticsFixture, FlushedEventsSurviveAKillRightAfterwards) {
    constexpr int acknowledged = 150;
    Testing::KillAfterAcknowledged(acknowledged, [&](const std::function<void()>& ack) {
        Analytics::Open(dir.path());
        // The loop has no exit of its own; it runs until the process is killed.
        for (int i = 1;; ++i) {
            Analytics::LogEvent("coin", Params({{"n", i}}));
            Analytics::Flush();
            // Must follow Flush: acknowledgement number n then promises that events 1 to n are in
            // the file.
            ack();  // "flush returned"
        }
    });
    // A fatal assertion inside a helper only leaves the helper, so the test has to stop itself.
    if (HasFatalFailure()) return;

    const auto contents = NdjsonFile::Read(file());
    // At least, not exactly: more events may be flushed between the last acknowledgement and the
    // kill.
    ASSERT_GE(contents.objects.size(), static_cast<size_t>(acknowledged));
    // Index 0 holds n = 1, index 1 holds n = 2 and so on, so a gap, a repeat or a swap would fail.
    for (size_t i = 0; i < contents.objects.size(); ++i)
        EXPECT_EQ(contents.objects[i]["parameters"]["n"], static_cast<int>(i) + 1);
}
