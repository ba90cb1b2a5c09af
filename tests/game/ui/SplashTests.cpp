// The splash: covers from the first frame of a scene load and asks for the first level at
// once; on RequestSplash it fades in, asks for the reset only once covered, fades out, and
// keeps taps away from the screens beneath while it is up.
#include "game/ui/Splash.h"

#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Korvask::Events;
using Vandrel::UI::Splash;

namespace {

struct SplashTest : ScreensFixture {
    void SetUp() override {
        ScreensFixture::SetUp();
        BuildScene();
    }
    Splash& splash() { return Screen<Splash>("Splash"); }
    float CoverAlpha() { return Object("Cover").GetComponent<Engine::Image>()->color.a; }
};

TEST_F(SplashTest, SceneLoadCoversAtOnceBuildsTheLevelBehindAndFadesOut) {
    auto& rec = Record();
    Events::SceneLoaded.Call();
    EXPECT_TRUE(IsUp("Splash"));
    EXPECT_EQ(CoverAlpha(), 1.0f) << "the player never sees the level being built";
    // The reset cascade ran inside the load notification, behind the cover.
    EXPECT_EQ(Only(rec, {"SceneLoaded", "RequestForceReset", "PreReset", "Reset"}),
              (std::vector<std::string>{"SceneLoaded", "RequestForceReset", "PreReset", "Reset"}));
    EXPECT_TRUE(IsUp("StartScreen"));

    Seconds(splash().fadeOutTime * 0.5f);
    EXPECT_GT(CoverAlpha(), 0.0f);
    EXPECT_LT(CoverAlpha(), 1.0f);
    Seconds(splash().fadeOutTime * 0.5f + 0.25f);
    EXPECT_FALSE(IsUp("Splash"));
    EXPECT_EQ(rec.Count("RequestForceReset"), 1u);
}

TEST_F(SplashTest, RequestSplashResetsOnlyOnceFullyCovered) {
    Events::SceneLoaded.Call();
    Seconds(1.0f);
    auto& rec = Record();
    float alphaAtReset = -1.0f;
    Events::RequestForceReset += Korvask::Callback<>::Keyed(this, 1, [&] { alphaAtReset = CoverAlpha(); });
    Events::RequestSplash.Call();
    EXPECT_TRUE(IsUp("Splash"));
    EXPECT_EQ(CoverAlpha(), 0.0f);
    Seconds(splash().fadeInTime - kFrame);
    EXPECT_EQ(rec.Count("RequestForceReset"), 0u) << "not covered yet";
    Seconds(2 * kFrame);
    EXPECT_EQ(rec.Count("RequestForceReset"), 1u);
    EXPECT_FLOAT_EQ(alphaAtReset, 1.0f) << "the level is rebuilt behind a full cover";
    Seconds(splash().fadeOutTime + 0.25f);
    EXPECT_FALSE(IsUp("Splash"));
    EXPECT_EQ(rec.Count("RequestForceReset"), 1u);
}

TEST_F(SplashTest, TapsWhileTheSplashIsUpDoNotReachTheScreenBeneath) {
    auto& rec = Record();
    Events::SceneLoaded.Call();
    Frame();
    ASSERT_TRUE(IsUp("PlayButton"));
    Tap("PlayButton");  // the start screen is up, but under the fading cover
    EXPECT_EQ(rec.Count("PlayButtonPressed"), 0u);
    Seconds(1.0f);
    Tap("PlayButton");
    EXPECT_EQ(rec.Count("PlayButtonPressed"), 1u);
}

TEST_F(SplashTest, SplashRunsOnTimeWhileTheGameIsStopped) {
    Engine::Time::SetTimeScale(0.0f);
    Events::SceneLoaded.Call();
    Seconds(splash().fadeOutTime + 0.25f);
    EXPECT_FALSE(IsUp("Splash"));
    Engine::Time::SetTimeScale(1.0f);
}

}  // namespace
