// The drawn test ads: which parts show, what the countdown says, what taps do.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Screen.h"
#include "engine/services/AdsMediation.h"
#include "engine/services/AdsOverlay.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace Engine;

namespace {
// Plays test ads through a live Runtime and checks what the overlay's named GameObjects display.
// The fixture leaves headless mode, fixes the resolution, adds the UI, creates the overlay and
// initializes the SDK before a test body starts. Each test asks the mediation for an ad and steps
// frames, then finds the overlay's objects by name.
struct OverlayFixture : ::testing::Test {
    // Read by its initializer before the constructor body turns headless off, so the destructor
    // can put the old value back.
    bool wasHeadless = Application::isHeadless();
    Runtime runtime;
    AdsMediation& ads = runtime.AddSubsystem<AdsMediation>("latency=0,init-delay=0,reward-time=2,close-delay=1");
    AdsOverlay* overlay = nullptr;
    OverlayFixture() {
        Application::SetHeadless(false);
        Screen::SetResolution(540, 960);
        runtime.AddSubsystem<UISystem>();
        overlay = &AdsOverlay::Create();
        ads.SetSdkKey(std::string(86, 'q'));
        ads.InitializeSdk();
        Frames(1);
    }
    ~OverlayFixture() override {
        Screen::Reset();
        Application::SetHeadless(wasHeadless);
    }
    void Frames(int n) {
        // 0.125 is exact in binary, so eight frames add up to exactly one second.
        for (int i = 0; i < n; ++i) runtime.Frame(0.125f);
    }
    static bool Shown(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go && go->activeInHierarchy();
    }
    // Needs an existing object with a Text on it; call it once the ad screen is known to be up.
    static std::string TextOf(const char* name) { return GameObject::Find(name)->GetComponent<Text>()->text; }
};
}  // namespace

TEST_F(OverlayFixture, NothingShowsUntilTheGameShowsSomething) {
    Frames(2);
    EXPECT_FALSE(Shown("AdScreen"));
    EXPECT_FALSE(Shown("AdBanner"));
    ads.CreateBanner("b", BannerPosition::BottomCenter);
    ads.ShowBanner("b");
    Frames(1);
    EXPECT_TRUE(Shown("AdBanner"));
    EXPECT_EQ(GameObject::Find("AdBanner")->rectTransform()->anchorMax.y, 0.0f);  // along the bottom
}

TEST_F(OverlayFixture, RewardedAdCountsDownAndItsCloseButtonCloses) {
    ads.LoadRewardedAd("r");
    Frames(1);
    ads.ShowRewardedAd("r");
    Frames(1);
    ASSERT_TRUE(Shown("AdScreen"));
    EXPECT_TRUE(Shown("AdCloseButton"));  // a rewarded ad can always be closed
    EXPECT_EQ(TextOf("AdCountdown"), "Reward in 2");
    // Eight frames are 1 s of the 2 s reward time, so at most one second is left and the text
    // reads 1.
    Frames(8);
    EXPECT_EQ(TextOf("AdCountdown"), "Reward in 1");
    // Now 18 frames after the first check began at most 2.375 s have passed, beyond the 2 s reward
    // time.
    Frames(10);
    EXPECT_EQ(TextOf("AdCountdown"), AdsOverlay::CountdownText(0, true));
    GameObject::Find("AdCloseButton")->GetComponent<AdsOverlay::CloseButton>()->OnPointerClick({});
    Frames(1);
    EXPECT_FALSE(ads.CurrentAd().has_value());
    EXPECT_FALSE(Shown("AdScreen"));
}

TEST_F(OverlayFixture, InterstitialCloseButtonAppearsAfterItsDelayAndATapClicks) {
    int clicks = 0;
    ads.interstitial.onClicked.Add([&](const AdInfo&) { ++clicks; });
    ads.LoadInterstitial("i");
    Frames(1);
    ads.ShowInterstitial("i");
    // Two frames are 0.25 s, short of the 1 s close delay.
    Frames(2);
    ASSERT_TRUE(Shown("AdScreen"));
    EXPECT_FALSE(Shown("AdCloseButton"));
    EXPECT_EQ(TextOf("AdCountdown"), "");
    GameObject::Find("AdScreen")->GetComponent<AdsOverlay::ScreenTap>()->OnPointerClick({});
    // Brings the total to ten frames, 1.25 s, which is past the close delay.
    Frames(8);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Shown("AdCloseButton"));
}
