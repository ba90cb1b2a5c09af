// The small per-frame utility components: Rotator, TargetFrameRate, FPSDisplay.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "framework/utils/FPSDisplay.h"
#include "framework/utils/Rotator.h"
#include "framework/utils/TargetFrameRate.h"

using namespace Engine;

TEST(RotatorTests, SpinsAboutOwnOrWorldAxesByScaledTime) {
    Runtime runtime;
    auto& tilted = GameObject::Create("Tilted");
    tilted.transform().SetEulerAngles({90, 0, 0});  // own Y now points along world -Z... or +Z
    auto& local = tilted.AddComponent<Korvask::Utils::Rotator>();
    local.angularVelocity = {0, 90, 0};
    auto& flat = GameObject::Create("Flat");
    flat.transform().SetEulerAngles({90, 0, 0});
    auto& world = flat.AddComponent<Korvask::Utils::Rotator>();
    world.isLocal = false;
    world.angularVelocity = {0, 90, 0};
    for (int i = 0; i < 10; ++i) runtime.Frame(0.1f);  // one second: a quarter turn
    // About its own Y the tilted object's forward (down) turns to +X; about world Y the
    // other object's forward stays pointing down.
    EXPECT_NEAR(glm::distance(tilted.transform().forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(flat.transform().forward(), glm::vec3(0, -1, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(flat.transform().up(), glm::vec3(1, 0, 0)), 0.0f, 1e-3f);
}

TEST(TargetFrameRateTests, SetsTheApplicationRateWhenCreated) {
    Runtime runtime;
    Application::SetTargetFrameRate(-1);
    auto& go = GameObject::Create("Rate");
    go.SetActive(false);
    go.AddComponent<Korvask::Utils::TargetFrameRate>().frameRate = 30;
    go.SetActive(true);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    Application::SetTargetFrameRate(60);
}

TEST(FPSDisplayTests, SmoothsTheUnscaledFrameTimeAndFormatsIt) {
    Runtime runtime;
    auto& fps = GameObject::Create("Fps").AddComponent<Korvask::FPSDisplay>();
    runtime.Frame(0.02f);
    EXPECT_NEAR(fps.smoothedDeltaTime(), 0.002f, 1e-6f);  // a tenth of the way from 0
    for (int i = 0; i < 200; ++i) runtime.Frame(0.02f);
    EXPECT_NEAR(fps.smoothedDeltaTime(), 0.02f, 1e-5f);
    EXPECT_EQ(Korvask::FPSDisplay::Format(0.02f), "20.0 ms (50 fps)");
    EXPECT_EQ(Korvask::FPSDisplay::Format(1.0f / 60.0f), "16.7 ms (60 fps)");
    EXPECT_EQ(Application::targetFrameRate(), 60);
}
