// Riding a track: speed, placement, trigger crossings and the end notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/TrackSpline.h"

using namespace Engine;

namespace {

// Drives a SplineFollower along a TrackSpline through Runtime frames and checks its placement, the
// triggers it crosses and its end reports. At the fixture's 6 units/s on 10 units of track, one
// frame of this length covers 0.1 unit, so frame counts read as hundredths of the track. Recording
// triggers append to lists that the tests compare. SetPercent and SetSpline place the rider
// silently, while riding fires the triggers between the old and the new percent in order of
// travel, and then the end report.
constexpr float kFrame = 1.0f / 60.0f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A straight 10-unit track along +Z and a rider on it at 6 units/s: 0.01 of the track per frame.
class SplineFollowerTests : public ::testing::Test {
protected:
    // The two segments are unequal, 4 and 6 units, so percent has to follow distance and not the
    // point index: 0.3 must give z = 3, whereas 0.3 of the way through the points would give 2.4.
    SplineFollowerTests()
        : track(GameObject::Create("Track").AddComponent<TrackSpline>()),
          rider(GameObject::Create("Rider").AddComponent<SplineFollower>()) {
        track.points = {{0, 0, 0}, {0, 0, 4}, {0, 0, 10}};
        rider.followSpeed = 6.0f;
        rider.SetSpline(&track);
    }

    /// A trigger on the first group that appends its name to `fired` and remembers who crossed.
    SplineTrigger& AddRecordingTrigger(double percent, TriggerDirection direction, const std::string& name,
                                       size_t group = 0) {
        while (track.triggerGroups.size() <= group) track.triggerGroups.emplace_back();
        SplineTrigger& t = track.triggerGroups[group].AddTrigger(percent, direction, name);
        // The name is captured by value because the argument may be a temporary that is gone by
        // the time the trigger fires.
        heard.push_back(t.listeners.Connect([this, name](SplineUser& user) {
            fired.push_back(name);
            crossers.push_back(&user);
        }));
        return t;
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) rt.Frame(dt);
    }

    // Must stay the first member: the track and the rider are created in the initialiser list, and
    // members are built in declaration order.
    Runtime rt;
    TrackSpline& track;
    SplineFollower& rider;
    std::vector<std::string> fired;
    // Filled in step with the names by AddRecordingTrigger; listeners that a test connects itself
    // add no entry here.
    std::vector<SplineUser*> crossers;
    // Declared last, so the connections are destroyed before the lists their listeners write to
    // and before the runtime.
    std::vector<Connection> heard;
};

}  // namespace

TEST_F(SplineFollowerTests, RidesAtFollowSpeedAlongTheTrack) {
    Frames(30);  // 0.5 s at 6 units/s
    EXPECT_NEAR(rider.GetPercent(), 0.3, 1e-4);
    EXPECT_NEAR(rider.result.percent, 0.3, 1e-4);
    ExpectNear(rider.transform().position(), {0, 0, 3});
    ExpectNear(rider.transform().forward(), {0, 0, 1}, 1e-4f);
}

TEST_F(SplineFollowerTests, ForwardTriggerFiresOnceWithTheCrossingFollower) {
    AddRecordingTrigger(0.3, TriggerDirection::Forward, "A");
    Frames(20);
    // Twenty frames reach only 0.2, short of the trigger at 0.3.
    EXPECT_TRUE(fired.empty());
    Frames(40);  // now at 0.6, well past the trigger
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(crossers[0], &rider);
}

struct CrossingCase {
    TriggerDirection direction;
    bool ridingForward;
    int expectedFires;
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SplineFollowerCrossingTests : public SplineFollowerTests, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(SplineFollowerCrossingTests, TriggerAnswersOnlyToItsDirection) {
    const CrossingCase& c = GetParam();
    AddRecordingTrigger(0.5, c.direction, "T");
    // Forward runs from 0.2 to 0.7 and backward from 0.8 to 0.3, so 0.5 lies inside both rides.
    rider.SetPercent(c.ridingForward ? 0.2 : 0.8);
    rider.followSpeed = c.ridingForward ? 6.0f : -6.0f;
    Frames(50);  // 0.5 of the track: the trigger is passed either way
    EXPECT_EQ(static_cast<int>(fired.size()), c.expectedFires);
}

INSTANTIATE_TEST_SUITE_P(Directions, SplineFollowerCrossingTests,
                         ::testing::Values(CrossingCase{TriggerDirection::Forward, true, 1},
                                           CrossingCase{TriggerDirection::Forward, false, 0},
                                           CrossingCase{TriggerDirection::Backward, true, 0},
                                           CrossingCase{TriggerDirection::Backward, false, 1},
                                           CrossingCase{TriggerDirection::Double, true, 1},
                                           CrossingCase{TriggerDirection::Double, false, 1}));

TEST_F(SplineFollowerTests, DoubleTriggerFiresOnEachCrossingThereAndBack) {
    AddRecordingTrigger(0.3, TriggerDirection::Double, "D");
    Frames(50);  // forward to 0.5
    rider.followSpeed = -6.0f;
    Frames(50);  // back to 0.0
    rider.followSpeed = 6.0f;
    Frames(50);
    // Out to 0.5, back to 0 and out again passes 0.3 three times.
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(SplineFollowerTests, DisabledTriggersAndGroupsStayQuiet) {
    AddRecordingTrigger(0.2, TriggerDirection::Double, "off").enabled = false;
    // This trigger stays enabled itself and sits alone in the second group, so only the group's
    // flag can silence it.
    AddRecordingTrigger(0.3, TriggerDirection::Double, "group-off", 1);
    track.triggerGroups[1].enabled = false;
    AddRecordingTrigger(0.4, TriggerDirection::Double, "on");
    Frames(60);
    EXPECT_EQ(fired, std::vector<std::string>{"on"});
}

TEST_F(SplineFollowerTests, SetPercentJumpsOverTriggersSilently) {
    AddRecordingTrigger(0.5, TriggerDirection::Double, "T");
    int ends = 0;
    heard.push_back(rider.onEndReached.Connect([&](double) { ++ends; }));
    rider.follow = false;
    // The jumps below pass 0.5 in both directions and one lands exactly on 1.0, yet neither the
    // trigger nor the end report may fire.
    rider.SetPercent(0.8);
    ExpectNear(rider.transform().position(), {0, 0, 8});
    rider.SetPercent(0.1);
    rider.SetPercent(1.0);
    Frames(5);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(ends, 0);
    // Riding on from where SetPercent put it does not count the jump either.
    rider.SetPercent(0.8);
    rider.follow = true;
    // The ride goes from 0.8 to 0.85, away from the trigger, so anything that fired would have to
    // come from the jumps.
    Frames(5);
    EXPECT_TRUE(fired.empty());
}

TEST_F(SplineFollowerTests, EndReachedFiresOnceWithOneAndTheRiderStops) {
    std::vector<double> reports;
    heard.push_back(rider.onEndReached.Connect([&](double p) { reports.push_back(p); }));
    rider.SetPercent(0.9);
    Frames(30);  // needs 10 frames; the rest push against the end
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_DOUBLE_EQ(reports[0], 1.0);
    // Exact equality holds because the percent is clamped at the end; 30 unclamped frames from 0.9
    // would give 1.2.
    EXPECT_DOUBLE_EQ(rider.GetPercent(), 1.0);
    ExpectNear(rider.transform().position(), {0, 0, 10});
}

TEST_F(SplineFollowerTests, RidingBackwardReachesTheStartWithZeroAndFacesBack) {
    std::vector<double> reports;
    heard.push_back(rider.onEndReached.Connect([&](double p) { reports.push_back(p); }));
    rider.SetPercent(0.5);
    rider.followSpeed = -6.0f;
    // Stops at about 0.3, so the heading is checked while the rider is still under way.
    Frames(20);
    ExpectNear(rider.transform().forward(), {0, 0, -1}, 1e-4f);
    // Sixty more frames would lead to -0.3, so the rider has to stop at 0 and report it once.
    Frames(60);
    EXPECT_EQ(reports, std::vector<double>{0.0});
    EXPECT_DOUBLE_EQ(rider.GetPercent(), 0.0);
}

TEST_F(SplineFollowerTests, TriggersCrossedInOneFrameFireInCrossingOrder) {
    // Added out of order and spread over two groups; one big frame passes them all.
    AddRecordingTrigger(0.7, TriggerDirection::Double, "0.7");
    AddRecordingTrigger(0.2, TriggerDirection::Double, "0.2", 1);
    AddRecordingTrigger(0.5, TriggerDirection::Double, "0.5");
    heard.push_back(rider.onEndReached.Connect([&](double) { fired.push_back("end"); }));
    rider.followSpeed = 40.0f;
    rt.Frame(0.3f);  // 12 units: past everything and the end
    EXPECT_EQ(fired, (std::vector<std::string>{"0.2", "0.5", "0.7", "end"}));

    fired.clear();
    rider.followSpeed = -40.0f;
    rt.Frame(0.3f);
    // The same ride back from 1.0 meets the triggers in reverse, and arriving at the start raises
    // the end report again.
    EXPECT_EQ(fired, (std::vector<std::string>{"0.7", "0.5", "0.2", "end"}));
}

TEST_F(SplineFollowerTests, AThrowingListenerDoesNotSilenceTheOthers) {
    track.triggerGroups.emplace_back();
    SplineTrigger& t = track.triggerGroups[0].AddTrigger(0.1, TriggerDirection::Forward, "first");
    // The throwing listener is connected first, so the second one is heard only if the exception
    // is contained for each listener and does not end the whole call.
    heard.push_back(t.listeners.Connect([](SplineUser&) { throw std::runtime_error("boom"); }));
    heard.push_back(t.listeners.Connect([this](SplineUser&) { fired.push_back("first"); }));
    heard.push_back(rider.onEndReached.Connect([](double) { throw std::runtime_error("boom"); }));
    int ends = 0;
    heard.push_back(rider.onEndReached.Connect([&](double) { ++ends; }));
    EXPECT_NO_THROW(Frames(120));
    EXPECT_EQ(fired, std::vector<std::string>{"first"});
    EXPECT_EQ(ends, 1);
}

TEST_F(SplineFollowerTests, WithoutASplineTheFollowerIdles) {
    auto& loner = GameObject::Create("Loner").AddComponent<SplineFollower>();
    loner.transform().SetPosition({3, 3, 3});
    // Without a track the percent is stored but the transform is left alone.
    loner.SetPercent(0.4);
    EXPECT_NO_THROW(Frames(10));
    EXPECT_DOUBLE_EQ(loner.GetPercent(), 0.4);
    ExpectNear(loner.transform().position(), {3, 3, 3});

    // A track destroyed under a rider leaves it idle too.
    GameObject::Destroy(&track.gameObject());
    Frames(1);
    // The reference position is taken one frame after the Destroy call, so whatever that frame
    // still does to the rider is not counted as movement.
    const glm::vec3 where = rider.transform().position();
    EXPECT_NO_THROW(Frames(10));
    ExpectNear(rider.transform().position(), where);
}

TEST_F(SplineFollowerTests, RebindingPlacesOnTheNewTrackWithoutFiring) {
    auto& other = GameObject::Create("Other").AddComponent<TrackSpline>();
    other.points = {{5, 0, 0}, {5, 0, 20}};
    heard.push_back(other.triggerGroups.emplace_back().AddTrigger(0.35, TriggerDirection::Double).listeners.Connect([&](SplineUser&) {
        fired.push_back("other");
    }));
    Frames(30);  // 0.3 on the first track
    rider.SetSpline(&other);
    // Rebinding keeps the percent, not the distance: 0.3 of the new 20 units is z = 6. The rider
    // is moved at once, with no frame in between.
    ExpectNear(rider.transform().position(), {5, 0, 6});
    EXPECT_TRUE(fired.empty());
    Frames(20);  // 6 units on a 20-unit track: 0.3 -> 0.4, past the trigger
    EXPECT_EQ(fired, std::vector<std::string>{"other"});
    // Speed is in units, so 20 frames cover 2 units, which is 0.1 of this longer track.
    EXPECT_NEAR(rider.GetPercent(), 0.4, 1e-4);

    // Assigning the field directly also re-places silently on the next frame.
    rider.follow = false;
    rider.spline = &track;
    Frames(1);
    // The percent of 0.4 is kept again, now on 10 units, and with follow off the frame adds no
    // movement: z = 4.
    ExpectNear(rider.transform().position(), {0, 0, 4});
}

TEST_F(SplineFollowerTests, StartPercentPlacesAnUnplacedRider) {
    auto& late = GameObject::Create("Late").AddComponent<SplineFollower>();
    // The field is assigned directly because SetSpline would place the rider at once; this way the
    // first frame places it, from startPercent.
    late.spline = &track;
    late.startPercent = 0.25;
    late.follow = false;
    Frames(1);
    EXPECT_DOUBLE_EQ(late.GetPercent(), 0.25);
    ExpectNear(late.transform().position(), {0, 0, 2.5f});
}

TEST_F(SplineFollowerTests, OffsetsMoveAndTurnTheRiderInTheTracksFrame) {
    track.transform().SetEulerAngles({0, 90, 0});  // the track now runs along +X
    rider.motionOffset = {1.0f, 2.0f};              // right of +X is -Z
    rider.rotationOffset = {0, 180, 0};             // ride looking backward
    rider.follow = false;
    rider.SetPercent(0.5);
    // Half the track is x = 5, the second offset lifts the rider to y = 2, and one unit to the
    // right gives z = -1. SetPercent applies the offsets without waiting for a frame.
    ExpectNear(rider.transform().position(), {5, 2, -1});
    ExpectNear(rider.transform().forward(), {-1, 0, 0}, 1e-4f);
    // The result keeps the point on the track itself, before the offsets.
    ExpectNear(rider.result.position, {5, 0, 0});
}
