// Floating "+1" texts: placed over a world point by the in-game layer, risen and faded,
// and back in their pool.
#include "game/ui/InfoText.h"

#include "game/ui/Game.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Korvask::Events;
using Korvask::Pool::PoolsManager;
using Vandrel::InfoText;

namespace {

// The set-up starts play and waits half a second so that the in-game layer is in place. One test
// gets its text through that layer, the other takes one straight from the pool, and both then step
// time to check when the text is visible and when it is returned.
struct InfoTextTest : ScreensFixture {
    void SetUp() override {
        ScreensFixture::SetUp();
        LoadScene();
        Events::PlayButtonPressed.Call();
        Seconds(0.5f);
    }
};

TEST_F(InfoTextTest, PickUpFeedbackRisesOverTheWorldPointAndGoesBackToThePool) {
    const glm::vec3 world{0.0f, 2.0f, 6.0f};
    Screen<Vandrel::UI::Game>("GameScreen").AnimatePickUp(world);
    const auto active = PoolsManager::GetActiveElements<InfoText>();
    ASSERT_EQ(active.size(), 1u);
    InfoText& info = *active[0];
    EXPECT_EQ(info.textComponent->text, "+1");
    EXPECT_EQ(info.transform().parent(), &Object("GameScreen").transform());
    const glm::vec2 screen(camera->WorldToScreenPoint(world));
    EXPECT_NEAR(info.GetPosition().x, screen.x, 0.5f);
    EXPECT_NEAR(info.GetPosition().y, screen.y, 0.5f);
    const glm::vec2 start = info.GetAnchoredPosition();
    // Five frames end at 0.625 s, the last frame before the fade begins at 0.7 s. Two more reach
    // 0.875 s, when the text must be back.
    Seconds(0.625f);
    EXPECT_EQ(info.textComponent->color.a, 1.0f) << "fully visible until 0.7 s";
    EXPECT_GT(info.GetAnchoredPosition().y, start.y + 100.0f);
    Seconds(0.25f);
    EXPECT_TRUE(PoolsManager::GetActiveElements<InfoText>().empty());
    // The reference is still valid here because a returned text is deactivated and kept, not
    // destroyed.
    EXPECT_FALSE(info.gameObject().activeSelf());
}

TEST_F(InfoTextTest, ScaleFadePopsThenFadesAndReturns) {
    InfoText& info = PoolsManager::RetrieveElement<InfoText>();
    // A text taken directly from the pool has to be placed under the canvas by its caller.
    info.SetParent(&Object("GameScreen").transform());
    info.AnimateScaleFade();
    EXPECT_EQ(info.GetScaleX(), 0.0f);
    Seconds(0.375f);
    EXPECT_NEAR(info.GetScaleX(), 1.0f, 1e-4f);
    // This brings the total to 1 s with the text still opaque; the next three frames, to 1.375 s,
    // cover the whole fade and the return.
    Seconds(0.625f);
    EXPECT_EQ(info.textComponent->color.a, 1.0f);
    Seconds(0.375f);
    EXPECT_TRUE(PoolsManager::GetActiveElements<InfoText>().empty());
}

}  // namespace
