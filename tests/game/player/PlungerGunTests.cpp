// The plunger gun: which taps fire, where a tap aims, and when the gun takes a fresh
// magazine.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "game/CombatTestSupport.h"
#include "game/camera/MainCamera.h"
#include "game/camera/MainCameraSettings.h"
#include "game/flow/GameManager.h"

using namespace CombatTest;
using Vandrel::Plunger;
using Vandrel::PlungersMagazine;
using Vandrel::PlungersMagazinePool;

namespace {

// Unit for time tolerances: the magazine check below allows two of these, about 0.033 s.
constexpr float kFrame = 1.0f / 60.0f;

// Each test drives the gun through events, as the game does, and reads the result from the shot
// count, the plungers' states or the gun's current magazine. The player member is built from
// world, which belongs to the ArmedWorld base and so exists before it.
struct GunTests : ::testing::Test, ArmedWorld {
    Vandrel::MainCameraSettings cameraSettings;
    Vandrel::Player& player = world.PlayerAt({0, 0, 0});
    int shots = 0;

    GunTests() {
        Engine::GameObject::Create("GameManager").AddComponent<Vandrel::GameManager>();
        auto& cam = Engine::GameObject::Create("Camera");
        // Kept inactive while its components are added, so that MainCamera already has its
        // settings and a main camera beside it when the object is switched on.
        cam.SetActive(false);
        cam.transform().SetPosition({0, 1, -2});
        cam.AddComponent<Engine::Camera>().isMain = true;
        cam.AddComponent<Vandrel::MainCamera>().settings = &cameraSettings;
        cam.SetActive(true);
    }
    void CountShots() {
        // Counts shot events from this call on, so a test must call it before the first tap it
        // wants counted. The callback captures this fixture.
        Korvask::Events::PlungerShoot += Korvask::Callback<>::Keyed(this, 1, [this] { ++shots; });
    }
    // Taps are given in pixels. Taking half of the camera's own size keeps the tests independent
    // of the resolution.
    glm::vec2 Centre() const {
        Engine::Camera* camera = Vandrel::MainCamera::Camera();
        return {camera->pixelWidth() * 0.5f, camera->pixelHeight() * 0.5f};
    }
};

}  // namespace

TEST_F(GunTests, TapsBeforeTheStartWhileRidingOrAfterTheEndFireNothing) {
    CountShots();
    Korvask::Events::PointerClick.Call(Centre());
    EXPECT_EQ(shots, 0);  // not started
    Korvask::Events::PlayButtonPressed.Call();  // the player starts riding at once
    ASSERT_TRUE(player.IsMoving());
    Korvask::Events::PointerClick.Call(Centre());
    EXPECT_EQ(shots, 0);  // riding
    // Puts the player at a stand directly instead of riding to a stage, so the same tap that was
    // refused a moment ago now fires.
    player.ChangeState(player.StateIdle());
    Korvask::Events::PointerClick.Call(Centre());
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(a.GetCurrentState(), a.stateShoot.get());
    Korvask::Events::PlayerReachedFinish.Call();  // won
    Korvask::Events::PointerClick.Call(Centre());
    EXPECT_EQ(shots, 1);
}

TEST_F(GunTests, ATapThatHitsNothingFiresOneUnitAheadOfTheGun) {
    Korvask::Events::PlayButtonPressed.Call();
    player.ChangeState(player.StateIdle());
    // With nothing in front of the camera there is no hit to aim at, and the aim falls back to the
    // gun's own position plus its forward vector.
    EXPECT_EQ(gun.CalculateShootPoint(Centre()), gun.transform().position() + gun.transform().forward());
    world.Wall({0, 1, 10});
    const glm::vec3 onWall = gun.CalculateShootPoint(Centre());
    // The aim lies on the near face of the wall, not at its centre: 10 minus half of the 0.5 depth
    // gives 9.75.
    EXPECT_NEAR(onWall.z, 10.0f - 0.25f, 1e-3f);
}

TEST_F(GunTests, OutOfZoneRefusesShotsForThePrePullTimeThenGivesAFreshMagazine) {
    Korvask::Events::PlayButtonPressed.Call();
    player.ChangeState(player.StateIdle());
    CountShots();
    Korvask::Events::PointerClick.Call(Centre());  // flies into nothing
    ASSERT_TRUE(Until([&] { return a.GetCurrentState() == a.stateOutOfZone.get(); }));
    const float outAt = world.Now();
    Korvask::Events::PointerClick.Call(Centre());
    // The second plunger is still unshot, yet the tap is refused, because the first one going out
    // of zone has closed the whole magazine.
    EXPECT_EQ(shots, 1);
    ASSERT_TRUE(Until([&] { return gun.GetPlungersMagazine() != &magazine; }));
    EXPECT_NEAR(world.Now() - outAt, world.settings.plungerRopePrePullTime, 2 * kFrame);
    Korvask::Events::PointerClick.Call(Centre());
    EXPECT_EQ(shots, 2);
}

TEST_F(GunTests, RidingOnRecallsAMagazineWithAShotPlungerButKeepsAnUntouchedOne) {
    Korvask::Events::PlayerStartMoveToAnotherStage.Call();
    EXPECT_EQ(gun.GetPlungersMagazine(), &magazine);
    SpyTarget& target = world.Spy({-3, 1, 8});
    // Shoots through the magazine rather than by a tap, so neither the game's start nor the
    // player's state matters here.
    magazine.Shoot(target.GetPosition());
    ASSERT_TRUE(Until([&] { return target.sucked.size() == 1; }));
    Korvask::Events::PlayerStartMoveToAnotherStage.Call();
    EXPECT_NE(gun.GetPlungersMagazine(), &magazine);
    EXPECT_TRUE(IsIdle(magazine));
    EXPECT_EQ(a.GetCurrentState(), a.stateHidden.get());
    EXPECT_EQ(b.GetCurrentState(), b.stateAvailable.get());  // never shot: left in its socket
}
