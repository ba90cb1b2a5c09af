// A track and its rider authored in a template: fields, trigger groups and the follower's
// reference to the track survive loading and work together.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/spline/SplineContent.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/TrackSpline.h"
// Our types first: they bring in Component before the asset headers need it complete.
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

using namespace Engine;

namespace {

// A throwaway assets folder made the store's root for one test.
class SplineContentTests : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's folder, and
    // the folder is wiped first in case an earlier run left files there. The root and the spline
    // content are set up here, before a test writes or loads a template.
    SplineContentTests() : root_(std::filesystem::temp_directory_path() / ("plunger-spline-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        Resources::SetRoot(root_);
        RegisterSplineContent();
    }
    // Clears the loaded resources before their folder goes. The error_code overload is used
    // because an exception must not leave a destructor.
    ~SplineContentTests() override {
        Resources::Clear();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before a test loads it.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
    /// A level template whose track holds `triggerJson` in its first group.
    void WriteLevel(const std::string& triggerJson) {
        // The trigger text is pasted between the array brackets as it is, so a caller may pass one
        // object or several separated by commas. The track stands at z = 100 so that world
        // positions differ from positions along the track.
        Write("Level.json", R"({"template": {"name": "Level", "children": [
            {"name": "Track", "transform": {"position": [0, 0, 100]},
             "components": [{"type": "TrackSpline", "points": [[0, 0, 0], [0, 0, 4], [0, 0, 10]],
                             "triggerGroups": [{"name": "Stages", "triggers": [)" +
                           triggerJson + R"(]}]}]},
            {"name": "Rider", "components": [{"type": "SplineFollower", "spline": {"ref": "Track"},
                             "followSpeed": 6, "follow": true, "startPercent": 0.1,
                             "motionOffset": [0, 1], "wrapMode": "Default"}]}]}})");
    }

    // Declared first, so it exists before the constructor body runs and is still alive while the
    // destructor clears Resources.
    Runtime rt;
    std::filesystem::path root_;
};

}  // namespace

TEST_F(SplineContentTests, ATrackWithTriggersAndARiderLoadAndRide) {
    WriteLevel(R"({"name": "Stage0", "percent": 0.3, "direction": "Forward"},
                  {"name": "Back", "percent": 0.4, "direction": "Backward", "enabled": false})");
    GameObject& level = Resources::LoadPrefab("Level.json")->Instantiate();
    auto* track = level.transform().Find("Track")->GetComponent<TrackSpline>();
    auto* rider = level.transform().Find("Rider")->GetComponent<SplineFollower>();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(rider, nullptr);

    ASSERT_EQ(track->points.size(), 3u);
    EXPECT_EQ(track->points[2], glm::vec3(0, 0, 10));
    ASSERT_EQ(track->triggerGroups.size(), 1u);
    const SplineTriggerGroup& group = track->triggerGroups[0];
    EXPECT_EQ(group.name, "Stages");
    ASSERT_EQ(group.triggers.size(), 2u);
    EXPECT_EQ(group.triggers[0].name, "Stage0");
    EXPECT_DOUBLE_EQ(group.triggers[0].percent, 0.3);
    EXPECT_EQ(group.triggers[0].direction, TriggerDirection::Forward);
    EXPECT_TRUE(group.triggers[0].enabled);
    EXPECT_EQ(group.triggers[1].direction, TriggerDirection::Backward);
    EXPECT_FALSE(group.triggers[1].enabled);

    // The reference names the Track object, and loading must turn it into the TrackSpline
    // component of this same instance.
    EXPECT_EQ(rider->spline.Get(), track);
    EXPECT_FLOAT_EQ(rider->followSpeed, 6.0f);
    EXPECT_DOUBLE_EQ(rider->startPercent, 0.1);
    EXPECT_EQ(rider->motionOffset, glm::vec2(0, 1));

    // Listeners come from code; the authored trigger calls them when the rider passes.
    int crossings = 0;
    Connection crossing = track->triggerGroups[0].triggers[0].listeners.Connect([&](SplineUser&) { ++crossings; });
    rt.Frame(1.0f / 60.0f);  // Start places the rider at 0.1, then it rides
    // One frame at 6 units/s covers 0.1 unit, which is 0.01 of the 10-unit track: 0.1 becomes
    // 0.11.
    EXPECT_NEAR(rider->GetPercent(), 0.11, 1e-4);
    // 0.11 of 10 units is 1.1, added to the track's own z of 100.
    EXPECT_NEAR(rider->transform().position().z, 101.1f, 1e-3f);
    EXPECT_NEAR(rider->transform().position().y, 1.0f, 1e-4f);
    // Thirty more frames add 0.3 and bring the rider to about 0.41, past the trigger at 0.3.
    for (int i = 0; i < 30; ++i) rt.Frame(1.0f / 60.0f);
    EXPECT_EQ(crossings, 1);
}

TEST_F(SplineContentTests, MistakesInATriggerNameTheField) {
    // The misspelled key has to raise an error that quotes it; if it were ignored, the trigger
    // would silently lose its authored place.
    WriteLevel(R"({"name": "S", "percnt": 0.3})");
    try {
        Resources::LoadPrefab("Level.json")->Instantiate();
        FAIL() << "expected a ContentError";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("percnt"), std::string::npos) << e.what();
    }
}

TEST_F(SplineContentTests, AnUnknownCrossingDirectionIsRejected) {
    // The keys are all valid here, so the direction's value is the only thing that can be
    // rejected.
    WriteLevel(R"({"name": "S", "percent": 0.3, "direction": "Sideways"})");
    try {
        Resources::LoadPrefab("Level.json")->Instantiate();
        FAIL() << "expected a ContentError";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Sideways"), std::string::npos) << e.what();
    }
}
