// The backdrop quad rides on the main camera and fills its view at half the far distance.
#include "game/flow/GradientBackground.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::GradientBackground;

struct GradientBackgroundFixture : GameFixture {};

namespace {

Engine::Camera& MakeCamera(const char* name, float fov, float far, float aspect) {
    auto& cam = Engine::GameObject::Create(name).AddComponent<Engine::Camera>();
    cam.isMain = true;
    cam.fieldOfView = fov;
    cam.farClipPlane = far;
    cam.SetAspect(aspect);
    return cam;
}

}  // namespace

TEST_F(GradientBackgroundFixture, BackdropFillsTheMainCameraViewAtHalfTheFarDistance) {
    Engine::Camera& cam = MakeCamera("Cam", 60.0f, 200.0f, 0.5f);
    auto& bg = Engine::GameObject::Create("Background").AddComponent<GradientBackground>();
    Frames(1);
    EXPECT_EQ(bg.camera(), &cam);
    EXPECT_EQ(bg.transform().parent(), &cam.transform());
    const float h = 2.0f * 100.0f * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(bg.transform().localPosition().z, 100.0f, 1e-4f);
    EXPECT_NEAR(bg.transform().localScale().y, h, 1e-3f);
    EXPECT_NEAR(bg.transform().localScale().x, h * 0.5f, 1e-3f);
    // A zoom is followed the next frame.
    cam.fieldOfView = 40.0f;
    Frames(1);
    EXPECT_NEAR(bg.transform().localScale().y, 2.0f * 100.0f * std::tan(glm::radians(20.0f)), 1e-3f);
}

TEST_F(GradientBackgroundFixture, BackdropFindsANewCameraWhenItsOwnIsGone) {
    auto& bg = Engine::GameObject::Create("Background").AddComponent<GradientBackground>();
    Frames(1);
    EXPECT_EQ(bg.camera(), nullptr);  // no camera yet: waits without failing
    Engine::Camera& first = MakeCamera("First", 60.0f, 100.0f, 1.0f);
    Frames(1);
    EXPECT_EQ(bg.camera(), &first);
    // The backdrop is a child of the camera; take it off before the camera goes.
    bg.transform().SetParent(nullptr);
    Engine::GameObject::Destroy(&first.gameObject());
    Frames(1);
    Engine::Camera& second = MakeCamera("Second", 50.0f, 80.0f, 2.0f);
    Frames(1);
    EXPECT_EQ(bg.camera(), &second);
    EXPECT_NEAR(bg.transform().localPosition().z, 40.0f, 1e-4f);
}
