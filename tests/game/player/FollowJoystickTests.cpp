// The floating joystick: values in -1..1 by pointer travel, images following the finger.
#include "game/player/FollowJoystick.h"

#include "engine/core/RectTransform.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::FollowJoystick;

namespace {

// Drives the joystick component directly with hand-made pointer events and checks both the values
// it reports and where its two images stand. Each gesture runs press, drag, release: the press
// sets the origin, drags are measured from it, and the release zeroes the values and hides the
// images. The fixture builds a root with two child images and wires them to the component before
// each test.
Engine::PointerEventData At(glm::vec2 position) {
    Engine::PointerEventData e;
    e.position = position;
    return e;
}

struct JoystickFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        runtime->scene().BeginBatch();
        Engine::GameObject& root = Engine::GameObject::Create("Joystick", nullptr, true);
        root.rectTransform()->sizeDelta = {1080, 1920};
        baseImage = &Engine::GameObject::Create("Base", &root.transform(), true).AddComponent<Korvask::Core::Base>();
        stickImage = &Engine::GameObject::Create("Stick", &root.transform(), true).AddComponent<Korvask::Core::Base>();
        stick = &root.AddComponent<FollowJoystick>();
        // Pointer travel that gives a full value on an axis: 50 pixels yield 0.5.
        stick->maxValueInPixels = 100.0f;
        // Separate limit for the drawing: the stick image stays within 50 units of the base,
        // however far the finger goes.
        stick->maxValueInRect = 50.0f;
        stick->showVisualWhenTouch = true;
        stick->joystickBase.Reset(baseImage);
        stick->joystickStick.Reset(stickImage);
        runtime->scene().EndBatch();
    }
    // Plain pointers to components that belong to the scene's objects; SetUp assigns them anew for
    // each test.
    FollowJoystick* stick = nullptr;
    Korvask::Core::Base* baseImage = nullptr;
    Korvask::Core::Base* stickImage = nullptr;
};

struct ValueCase {
    glm::vec2 move;
    float horizontal;
    float vertical;
};

class JoystickValues : public JoystickFixture, public ::testing::WithParamInterface<ValueCase> {};

}  // namespace

TEST_P(JoystickValues, ScaleByTravelAndSaturateAtOne) {
    const ValueCase& c = GetParam();
    const glm::vec2 press{400, 600};
    stick->OnPointerDown(At(press));
    // Each axis is divided by 100 and clamped on its own: a move of (-250, 30) gives -2.5, cut to
    // -1, and 0.3. A diagonal (100, -100) therefore reaches full value on both axes.
    stick->OnDrag(At(press + c.move));
    EXPECT_FLOAT_EQ(stick->GetHorizontal(), c.horizontal);
    EXPECT_FLOAT_EQ(stick->GetVertical(), c.vertical);
    stick->OnPointerUp(At(press + c.move));
    EXPECT_FLOAT_EQ(stick->GetHorizontal(), 0.0f);
    EXPECT_FLOAT_EQ(stick->GetVertical(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, JoystickValues,
                         ::testing::Values(ValueCase{{50, 0}, 0.5f, 0.0f}, ValueCase{{100, -100}, 1.0f, -1.0f},
                                           ValueCase{{-250, 30}, -1.0f, 0.3f}, ValueCase{{0, 400}, 0.0f, 1.0f}));

TEST_F(JoystickFixture, ImagesShowOnlyWhilePressedAndTheStickStaysInReach) {
    EXPECT_FALSE(baseImage->gameObject().activeSelf());
    EXPECT_FALSE(stickImage->gameObject().activeSelf());
    stick->OnPointerDown(At({400, 600}));
    EXPECT_TRUE(baseImage->gameObject().activeSelf());
    EXPECT_TRUE(stickImage->gameObject().activeSelf());
    EXPECT_EQ(stickImage->GetAnchoredPosition(), baseImage->GetAnchoredPosition());  // no NaN on the base

    stick->OnDrag(At({420, 600}));  // 20 units: the stick follows
    EXPECT_NEAR(stickImage->GetAnchoredPositionX() - baseImage->GetAnchoredPositionX(), 20.0f, 1e-3f);
    // The offset is taken from the press point, not added to the previous drag: 300 up and 0
    // across, shortened to 50 up, so the earlier 20 to the side is gone.
    stick->OnDrag(At({400, 900}));  // far away: the stick stops at 50 units, pointing there
    EXPECT_NEAR(stickImage->GetAnchoredPositionY() - baseImage->GetAnchoredPositionY(), 50.0f, 1e-3f);
    EXPECT_NEAR(stickImage->GetAnchoredPositionX() - baseImage->GetAnchoredPositionX(), 0.0f, 1e-3f);

    stick->OnPointerUp(At({400, 900}));
    EXPECT_FALSE(baseImage->gameObject().activeSelf());
    EXPECT_FALSE(stickImage->gameObject().activeSelf());
}
