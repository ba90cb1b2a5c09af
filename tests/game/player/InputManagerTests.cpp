// Edge events from the published pointer-held flag.
#include "game/player/InputManager.h"

#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::InputManager;

namespace {

// Feeds InputManager a pointer-held flag frame by frame and compares the names of the raised
// events with an expected list. The flag is static state that the component turns into events as
// frames run, so it is set before each frame. A separate test covers the setters and getters
// alone, with no component or frames.
struct EdgeCase {
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::vector<bool> held;  // the published flag in each frame
    std::vector<std::string> events;
};

class InputEdges : public GameFixture, public ::testing::WithParamInterface<EdgeCase> {};

}  // namespace

TEST_P(InputEdges, RaiseDownOnceStayWhileHeldUpOnce) {
    const EdgeCase& c = GetParam();
    Engine::GameObject::Create("Input").AddComponent<InputManager>();
    auto& rec = Record();
    for (bool held : c.held) {
        InputManager::SetIsPointerDown(held);
        Frames(1);
    }
    // Compares the whole sequence, so an extra or missing event fails too. Held for four frames
    // and then released gives one down, three stays and one up: the first held frame raises no
    // stay.
    EXPECT_EQ(rec.Names(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputEdges,
    ::testing::Values(
        EdgeCase{"NeverPressed", {false, false, false}, {}},
        EdgeCase{"HeldFourFrames", {true, true, true, true, false},
                 {"PointerDown", "PointerStay", "PointerStay", "PointerStay", "PointerUp"}},
        EdgeCase{"OneFrameTap", {true, false, false}, {"PointerDown", "PointerUp"}},
        EdgeCase{"TwoPresses", {true, false, true, true, false},
                 {"PointerDown", "PointerUp", "PointerDown", "PointerStay", "PointerUp"}},
        EdgeCase{"StillHeldAtTheEnd", {false, true, true}, {"PointerDown", "PointerStay"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputManagerTests, SettersStoreAndReturnTheValue) {
    // The values live in the shared GameContext, so it is reset first to start from defaults
    // whatever ran before.
    Vandrel::GameContext::Reset();
    EXPECT_TRUE(InputManager::SetIsPointerDown(true));
    EXPECT_EQ(InputManager::SetHorizontal(-0.25f), -0.25f);
    EXPECT_EQ(InputManager::SetVertical(0.5f), 0.5f);
    EXPECT_TRUE(InputManager::IsPointerDown());
    EXPECT_EQ(InputManager::GetHorizontal(), -0.25f);
    EXPECT_EQ(InputManager::GetVertical(), 0.5f);
    Vandrel::GameContext::Reset();
    EXPECT_FALSE(InputManager::IsPointerDown());
    EXPECT_EQ(InputManager::GetHorizontal(), 0.0f);
}
