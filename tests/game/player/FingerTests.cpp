// The cursor image shrinks while the pointer is pressed, taking time in proportion to
// how far its scale has to go.
#include "game/player/Finger.h"

#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::Finger;

namespace {

struct FingerFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        finger = &Engine::GameObject::Create("Finger", nullptr, true).AddComponent<Finger>();
    }
    float ScaleNow() const { return finger->transform().localScale().x; }
    Finger* finger = nullptr;
};

}  // namespace

TEST_F(FingerFixture, StartsAtFullSizeAndShrinksWithinScaleSpeedOfAPress) {
    EXPECT_EQ(ScaleNow(), 1.0f);
    Korvask::Events::PointerDown.Call();
    Frames(3);  // 0.05 s of 0.1 s: on the way
    EXPECT_LT(ScaleNow(), 1.0f);
    EXPECT_GT(ScaleNow(), 0.7f);
    Frames(4);
    EXPECT_NEAR(ScaleNow(), 0.7f, 1e-4f);
}

TEST_F(FingerFixture, AReleaseHalfwayTakesOnlyAsLongAsTheWayBack) {
    Korvask::Events::PointerDown.Call();
    Frames(3);
    const float reached = ScaleNow();
    Korvask::Events::PointerUp.Call();  // stops the shrink where it is
    const float back = 0.1f * (1.0f - reached) / 0.3f;  // seconds to grow back to 1
    const int frames = static_cast<int>(std::ceil(back * 60.0f));
    Frames(frames - 1);
    EXPECT_LT(ScaleNow(), 1.0f);
    Frames(2);
    EXPECT_NEAR(ScaleNow(), 1.0f, 1e-4f);
}

TEST_F(FingerFixture, StopsListeningWhenDestroyed) {
    Engine::GameObject::DestroyImmediate(&finger->gameObject());
    EXPECT_EQ(Korvask::Events::PointerDown.SubscriberCount(), 0u);
    EXPECT_EQ(Korvask::Events::PointerUp.SubscriberCount(), 0u);
}
