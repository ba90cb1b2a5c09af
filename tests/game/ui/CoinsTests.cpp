// The coin counter: abbreviated count on a panel that hugs it, one pulse per burst of
// changes, and coin icons flown from picked-up coins to the panel.
#include "game/ui/Coins.h"

#include "engine/prefs/PlayerPrefs.h"
#include "framework/ui/CoinImage.h"
#include "framework/utils/Extensions.h"
#include "game/flow/Coin.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Korvask::Events;
using Korvask::Pool::PoolsManager;
using Korvask::UI::CoinImage;
using Vandrel::UI::Coins;

namespace {

// Each test loads the full screen scene, then either stores a count and raises CoinsCountChanged
// or raises CoinPickUp with a coin. The number and the panel width are right as soon as the event
// returns, while the pulse and the icon flights need frames of 1/8 s to advance.
struct CoinsTest : ScreensFixture {
    void SetUp() override {
        ScreensFixture::SetUp();
        LoadScene();
    }
    Coins& coins() { return Screen<Coins>("Coins"); }
    std::string Shown() { return coins().text->text; }
};

TEST_F(CoinsTest, CountUsesTheAbbreviationAndThePanelHugsIt) {
    for (int count : {0, 7, 999, 1500, 1234567}) {
        // The event carries no number, so the count has to be stored before it is raised.
        Engine::PlayerPrefs::SetInt(Vandrel::CoinsManager::CoinsKey, count);
        Events::CoinsCountChanged.Call();
        EXPECT_EQ(Shown(), Extensions::GetAbbreviation(count)) << count;
        EXPECT_FLOAT_EQ(coins().holderImage->rectTransform()->sizeDelta.x,
                        coins().text->preferredWidth() + coins().extendSize)
            << count;
    }
    // The last count, 1234567, is also checked against a literal, because the loop compares the
    // text only with the same helper's output.
    EXPECT_EQ(Shown(), "1.23M");
}

TEST_F(CoinsTest, ShownFromTheFirstResetAndNeverHidden) {
    EXPECT_TRUE(IsUp("Coins"));
    Events::PlayButtonPressed.Call();
    Events::PlayerReachedFinish.Call();
    Events::PlayerWaitsForRevive.Call();
    // One second gives any hiding animation started by these events time to finish before the
    // check.
    Seconds(1.0f);
    EXPECT_TRUE(IsUp("Coins"));
}

TEST_F(CoinsTest, ChangesDuringAPulseUpdateTheNumberWithoutANewPulse) {
    auto& holder = *coins().holder;
    Engine::PlayerPrefs::SetInt(Vandrel::CoinsManager::CoinsKey, 1);
    Events::CoinsCountChanged.Call();
    Frame();
    EXPECT_GT(holder.GetScaleX(), 1.0f);
    Engine::PlayerPrefs::SetInt(Vandrel::CoinsManager::CoinsKey, 2);
    Events::CoinsCountChanged.Call();  // 1/8 s into the first pulse
    EXPECT_EQ(Shown(), "2");
    float largest = 0.0f;
    // Four frames are 0.5 s, enough to see past the end of the pulse. The peak is tracked
    // throughout, since a second pulse stacked on the first could rise above 1.2.
    for (int i = 0; i < 4; ++i) {
        Frame();
        largest = std::max(largest, holder.GetScaleX());
    }
    EXPECT_LE(largest, 1.2f + 1e-4f);
    EXPECT_FLOAT_EQ(holder.GetScaleX(), 1.0f) << "one pulse of 0.25 s, not restarted";
    EXPECT_FALSE(holder.IsAnySequenceRunning());
}

TEST_F(CoinsTest, EachPickedUpCoinFliesAnIconToThePanel) {
    auto& coinObject = Engine::GameObject::Create("Coin");
    coinObject.transform().SetPosition({1.0f, 4.0f, 3.0f});
    auto& coin = coinObject.AddComponent<Vandrel::Coin>();
    // The same coin is sent twice on purpose: each event gets its own icon, with no check for
    // duplicates.
    Events::CoinPickUp.Call(&coin);
    Events::CoinPickUp.Call(&coin);
    const auto icons = PoolsManager::GetActiveElements<CoinImage>();
    ASSERT_EQ(icons.size(), 2u);
    const glm::vec3 start = icons[0]->GetPosition();
    // The depth that the projection returns is replaced by 0, leaving a flat position on the
    // screen.
    const glm::vec3 expected = glm::vec3(glm::vec2(camera->WorldToScreenPoint(coinObject.transform().position())), 0);
    EXPECT_NEAR(start.x, expected.x, 0.5f);
    EXPECT_NEAR(start.y, expected.y, 0.5f);
    EXPECT_EQ(icons[0]->transform().parent(), &Object("Coins").transform());
    const glm::vec3 target = coins().coinImage->transform().position();
    // Two frames bring the flight to 0.25 s of its 0.4 s; the two after that reach 0.5 s, past its
    // end.
    Seconds(0.25f);
    EXPECT_EQ(PoolsManager::GetActiveElements<CoinImage>().size(), 2u) << "still flying";
    const glm::vec3 mid = icons[0]->GetPosition();
    EXPECT_LT(glm::distance(mid, target), glm::distance(start, target));
    Seconds(0.25f);
    EXPECT_TRUE(PoolsManager::GetActiveElements<CoinImage>().empty()) << "back in the pool after 0.4 s";
}

}  // namespace
