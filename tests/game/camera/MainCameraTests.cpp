// The game camera's placement per phase of the game.
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "game/CombatTestSupport.h"
#include "game/camera/MainCamera.h"
#include "game/camera/MainCameraSettings.h"

using namespace CombatTest;
using Korvask::Events;

namespace {

// Four placements that differ in position, rotation and field of view let ExpectAt tell from the
// camera's pose alone which one is applied. The camera is a child of a rig that stands away from
// the origin, so a mix-up of local and world positions would show.
struct MainCameraTests : ::testing::Test {
    World world;
    Vandrel::MainCameraSettings settings;
    Vandrel::MainCamera* camera = nullptr;

    MainCameraTests() {
        settings.stateStart = {{0, 6, -8}, {25, 0, 0}, 60, 0.5f, Engine::Ease::Linear, false};
        settings.stateGame = {{0, 9, -9}, {30, 0, 0}, 70, 0.5f, Engine::Ease::Linear, false};
        settings.stateSucceed = {{0, 3, -3}, {10, 0, 0}, 50, 0.5f, Engine::Ease::Linear, false};
        settings.stateLose = {{2, 3, -4}, {15, 20, 0}, 45, 1.0f, Engine::Ease::Linear, false};
        auto& rig = Engine::GameObject::Create("Rig");
        rig.transform().SetPosition({5, 0, 5});
        auto& go = Engine::GameObject::Create("Main Camera", &rig.transform());
        // The object is switched on only after settings is assigned, so whatever the component
        // does on activation already finds its placements.
        go.SetActive(false);
        go.AddComponent<Engine::Camera>();
        camera = &go.AddComponent<Vandrel::MainCamera>();
        camera->settings = &settings;
        go.SetActive(true);
    }
    float Fov() const { return Vandrel::MainCamera::Camera()->fieldOfView; }
    void ExpectAt(const Vandrel::CameraState& s, const char* where) {
        EXPECT_NEAR(Fov(), s.fov, 1e-3f) << where;
        EXPECT_LT(glm::distance(camera->GetLocalPosition(), s.localPosition), 1e-3f) << where;
        // Rotations are compared by the angle between them, because different Euler triples can
        // describe the same orientation.
        EXPECT_LT(Engine::Math::Angle(camera->GetLocalRotation(), Engine::Math::Euler(s.localRotation)), 0.05f)
            << where;
    }
};

}  // namespace

TEST_F(MainCameraTests, PublishesItsCamera) {
    EXPECT_EQ(Vandrel::MainCamera::Camera(), camera->GetComponent<Engine::Camera>());
}

TEST_F(MainCameraTests, ResetJumpsToTheStartPlacementRelativeToTheRig) {
    Events::Reset.Call();
    ExpectAt(settings.stateStart, "after reset");
    // The rig is not rotated, so the world position is a plain sum: (5, 0, 5) + (0, 6, -8) = (5,
    // 6, -3).
    EXPECT_LT(glm::distance(camera->GetPosition(), glm::vec3(5, 6, -3)), 1e-3f);
}

TEST_F(MainCameraTests, WaitingForTheReviveAnimatesToTheLosePlacementOverItsDuration) {
    Events::Reset.Call();
    Events::PlayerWaitsForRevive.Call();
    world.Seconds(settings.stateLose.duration * 0.5f);
    // With a linear ease, half the duration gives half the change: (60 + 45) / 2 = 52.5 degrees.
    // The tolerance of one degree absorbs the frame steps.
    EXPECT_NEAR(Fov(), (settings.stateStart.fov + settings.stateLose.fov) * 0.5f, 1.0f);
    world.Seconds(settings.stateLose.duration * 0.5f + 0.05f);
    ExpectAt(settings.stateLose, "after the lose animation");
}

TEST_F(MainCameraTests, AResetOrARevivePartWayThroughJumpsBackToTheStartAndStaysThere) {
    for (auto* cut : {&Events::Reset, &Events::PreReviveAccepted}) {
        Events::Reset.Call();
        Events::PlayerWaitsForRevive.Call();
        // The lose animation lasts 1 second, so the cut comes about a third of the way through.
        world.Seconds(0.3f);
        cut->Call();
        ExpectAt(settings.stateStart, cut->name.data());
        // This is longer than the 0.7 seconds the animation had left, so one that kept running
        // would have moved the camera by now.
        world.Seconds(1.0f);
        ExpectAt(settings.stateStart, "a second later");
    }
}

TEST_F(MainCameraTests, StartingAndWinningLeaveTheCameraWhereItIs) {
    Events::Reset.Call();
    Events::GameStarted.Call();
    // The game and succeed placements both differ from the start placement, so a move to either
    // would fail the check below.
    Events::GameSucceed.Call();
    world.Seconds(1.0f);
    ExpectAt(settings.stateStart, "after start and win");
}
