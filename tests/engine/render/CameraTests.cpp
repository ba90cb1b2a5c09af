// Camera projections are what shooting and the interface stand on: rays through a tap,
// world points placed on the canvas. They must hold headless, from the Screen size.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/platform/Screen.h"

using namespace Engine;

namespace {

// Screen is state shared by the whole process, so it is reset on both sides of each test; a
// resolution set in one test would otherwise shift the numbers in the next. The expected values
// count on the reset canvas being 540 by 960, which puts the centre at 270, 480.
class CameraTests : public ::testing::Test {
protected:
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }

    // Leaves every camera field but the field of view at its default. The fov is in degrees and
    // spans the full vertical angle.
    Camera& MakeCamera(const glm::vec3& position, const glm::vec3& euler, float fov = 60.0f) {
        GameObject& go = GameObject::Create("Camera");
        go.transform().SetPosition(position);
        go.transform().SetRotation(Math::Euler(euler));
        Camera& cam = go.AddComponent<Camera>();
        cam.fieldOfView = fov;
        return cam;
    }

    // A fixture member, so each test gets its own runtime, in place before the body creates
    // objects and alive until after TearDown.
    Runtime rt;
};

// Compares each component on its own, so eps bounds the error per axis, not the distance between
// the points.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Pose {
    glm::vec3 position;
    glm::vec3 euler;
    float fov;
};

// Each TEST_P below runs once for each Pose in the suite's list, reading it through GetParam.
class CameraPoseTests : public CameraTests, public ::testing::WithParamInterface<Pose> {};

TEST_P(CameraPoseTests, PointsOnATapRayProjectBackOntoTheTap) {
    Camera& cam = MakeCamera(GetParam().position, GetParam().euler, GetParam().fov);
    // The centre, the 0, 0 corner, the last pixel of the opposite corner, and two points off both
    // axes, where a swapped or flipped axis would show.
    const glm::vec2 taps[] = {{270, 480}, {0, 0}, {539, 959}, {100, 800}, {400, 120}};
    for (const glm::vec2& tap : taps) {
        const Ray ray = cam.ScreenPointToRay({tap, 0});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // Distances run from the ray's origin. That origin lies on the near plane, not at the eye,
        // so even 0 has a depth to divide by.
        for (float d : {0.0f, 1.0f, 7.5f, 80.0f}) {
            const glm::vec3 screen = cam.WorldToScreenPoint(ray.GetPoint(d));
            EXPECT_NEAR(screen.x, tap.x, 0.02f) << "tap " << tap.x << "," << tap.y << " at " << d;
            EXPECT_NEAR(screen.y, tap.y, 0.02f) << "tap " << tap.x << "," << tap.y << " at " << d;
        }
        // The ray starts on the near plane.
        const glm::vec3 origin = cam.WorldToViewportPoint(ray.origin);
        EXPECT_NEAR(origin.z, cam.nearClipPlane, 1e-4f);
    }
}

TEST_P(CameraPoseTests, APointStraightAheadLandsOnTheScreenCentre) {
    Camera& cam = MakeCamera(GetParam().position, GetParam().euler, GetParam().fov);
    // Both projections return the depth in world units as z, so 12 units ahead must read back as
    // 12, not as a 0 to 1 depth value.
    const glm::vec3 ahead = cam.transform().position() + cam.transform().forward() * 12.0f;
    ExpectNear(cam.WorldToScreenPoint(ahead), {270.0f, 480.0f, 12.0f}, 1e-3f);
    ExpectNear(cam.WorldToViewportPoint(ahead), {0.5f, 0.5f, 12.0f}, 1e-5f);
}

TEST_P(CameraPoseTests, ViewportDepthIsTheDistanceAlongTheView) {
    Camera& cam = MakeCamera(GetParam().position, GetParam().euler, GetParam().fov);
    const Transform& t = cam.transform();
    // The sideways offsets separate depth from distance: p is about 9.7 units away (the root of 81
    // + 4 + 9), yet its depth must be 9.
    const glm::vec3 p = t.position() + t.forward() * 9.0f + t.right() * 2.0f - t.up() * 3.0f;
    EXPECT_NEAR(cam.WorldToViewportPoint(p).z, 9.0f, 1e-4f);
    // And back: the viewport point at that depth is the same world point.
    ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p, 1e-4f);
}

// The unrotated pose at the origin can't reveal a wrong order of rotation and translation; the
// others add an offset with a turn about one, two and then all three axes.
INSTANTIATE_TEST_SUITE_P(Poses, CameraPoseTests,
                         ::testing::Values(Pose{{0, 0, 0}, {0, 0, 0}, 60.0f}, Pose{{1, 5, -10}, {20, 0, 0}, 50.0f},
                                           Pose{{-3, 2, 4}, {10, 135, 0}, 75.0f},
                                           Pose{{0, 8, -6}, {35, -20, 5}, 40.0f}));

TEST_F(CameraTests, LeftHandedRightAndUpMapToRightAndUpOnScreen) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    const glm::vec3 right = cam.WorldToScreenPoint({1, 0, 5});
    const glm::vec3 up = cam.WorldToScreenPoint({0, 1, 5});
    EXPECT_GT(right.x, 270.0f);
    EXPECT_NEAR(right.y, 480.0f, 1e-3f);
    EXPECT_GT(up.y, 480.0f);
    EXPECT_NEAR(up.x, 270.0f, 1e-3f);
    // Behind the camera: negative depth.
    EXPECT_LT(cam.WorldToViewportPoint({0, 0, -5}).z, 0.0f);
}

TEST_F(CameraTests, TheFieldOfViewIsVerticalAndTheAspectFollowsTheScreen) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60.0f);
    const float d = 10.0f;
    // Half of 60 degrees gives 10 * tan(30) = 5.77, the top edge of the view at depth 10. Scaled
    // by 540 / 960, the right edge is at 3.25.
    const float halfHeight = d * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(cam.WorldToViewportPoint({0, halfHeight, d}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(cam.WorldToViewportPoint({halfHeight * 540.0f / 960.0f, 0, d}).x, 1.0f, 1e-5f);

    // The camera isn't touched here: it must pick up the new size itself. The aspect becomes 2, so
    // the right edge moves out to 11.55 while the vertical extent stays.
    Screen::SetResolution(1000, 500);
    EXPECT_EQ(cam.pixelWidth(), 1000);
    EXPECT_EQ(cam.pixelHeight(), 500);
    EXPECT_NEAR(cam.aspect(), 2.0f, 1e-6f);
    EXPECT_NEAR(cam.WorldToViewportPoint({halfHeight * 2.0f, 0, d}).x, 1.0f, 1e-5f);
    ExpectNear(cam.WorldToScreenPoint({0, 0, d}), {500.0f, 250.0f, d}, 1e-3f);

    // A set aspect overrides the screen's until ResetAspect; at 1 the half width equals the half
    // height.
    cam.SetAspect(1.0f);
    EXPECT_NEAR(cam.WorldToViewportPoint({halfHeight, 0, d}).x, 1.0f, 1e-5f);
    cam.ResetAspect();
    EXPECT_NEAR(cam.aspect(), 2.0f, 1e-6f);
}

TEST_F(CameraTests, OrthographicRaysAreParallel) {
    Camera& cam = MakeCamera({0, 3, -10}, {0, 0, 0});
    cam.orthographic = true;
    cam.orthographicSize = 4.0f;
    const Ray a = cam.ScreenPointToRay({0, 0, 0});
    // The outer corner of the canvas, not its last pixel, so the two origins span the full height:
    // twice the orthographicSize of 4, which is 8.
    const Ray b = cam.ScreenPointToRay({540, 960, 0});
    ExpectNear(a.direction, b.direction, 1e-5f);
    EXPECT_NEAR(b.origin.y - a.origin.y, 8.0f, 1e-4f);
    const glm::vec3 s = cam.WorldToScreenPoint(a.GetPoint(20.0f));
    EXPECT_NEAR(s.x, 0.0f, 1e-3f);
    EXPECT_NEAR(s.y, 0.0f, 1e-3f);
}

TEST_F(CameraTests, MainIsTheEnabledCameraMarkedMainElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera& second = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), &first);
    // The mark outranks creation order, but only while its camera is enabled and its object
    // active. It survives being switched off, so second takes over again without being marked
    // anew.
    second.isMain = true;
    EXPECT_EQ(Camera::main(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    second.SetEnabled(true);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &first);
    second.gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &second);
    // second is a dangling reference from here on, so only first may be used.
    GameObject::DestroyImmediate(&second.gameObject());
    EXPECT_EQ(Camera::main(), &first);
}

// SetTag has to keep isMain in step both ways: setting the tag marks the camera, and replacing it
// clears the mark.
TEST_F(CameraTests, TheMainTagMarksTheMainCamera) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.SetTag("MainCamera");
    EXPECT_TRUE(cam.isMain);
    cam.SetTag("Untagged");
    EXPECT_FALSE(cam.isMain);
}

}  // namespace
