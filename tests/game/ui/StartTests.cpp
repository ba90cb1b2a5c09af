// The start screen: the level caption for the stored level, the play button's pulse, and
// the play press that starts the level once however often it is tapped.
#include "game/ui/Start.h"
#include "game/ui/TapToStart.h"

#include "engine/prefs/PlayerPrefs.h"
#include "framework/ui/BaseButton.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Korvask::Events;
using Vandrel::UI::Start;

namespace {

struct StartTest : ScreensFixture {
    std::string Caption() { return Object("LevelText").GetComponent<Engine::Text>()->text; }
};

TEST_F(StartTest, CaptionFormatsTheLevelNumber) {
    EXPECT_EQ(Start::FormatLevel(1), "LEVEL 1");
    EXPECT_EQ(Start::FormatLevel(12), "LEVEL 12");
}

TEST_F(StartTest, CaptionShowsTheStoredLevelAfterTheFirstReset) {
    struct Case {
        int wonLevels;
        const char* caption;
    };
    for (const Case& c : {Case{0, "LEVEL 1"}, Case{3, "LEVEL 4"}, Case{41, "LEVEL 42"}}) {
        Engine::PlayerPrefs::SetInt(Vandrel::LevelsManager::LevelKey, c.wonLevels);
        Engine::Scene& scene = runtime->scene();
        (void)scene;
        if (!canvas) BuildScene();
        Events::RequestForceReset.Call();
        Frame();
        EXPECT_TRUE(IsUp("StartScreen")) << c.wonLevels;
        EXPECT_EQ(Caption(), c.caption);
        // The start screen's face text shows the same caption a frame later.
        EXPECT_EQ(Object("LevelText").ChildObject(0).GetComponent<Engine::Text>()->text, c.caption);
    }
}

TEST_F(StartTest, AfterAWonLevelTheNextLevelsCaptionIsUpBehindTheSplash) {
    LoadScene();
    Events::PlayButtonPressed.Call();
    Events::PlayerReachedFinish.Call();  // level 1 won
    Seconds(1.5f);
    ASSERT_TRUE(IsUp("SuccessScreen"));
    Tap("NextButton");
    Seconds(0.5f);  // the splash has covered and the level was reset behind it
    EXPECT_TRUE(IsUp("Splash"));
    EXPECT_TRUE(IsUp("StartScreen"));
    EXPECT_EQ(Caption(), "LEVEL 2");
}

TEST_F(StartTest, PlayButtonPulsesWhileTheScreenIsUp) {
    LoadScene();
    auto& button = Object("PlayButton");
    float smallest = 10.0f, largest = 0.0f;
    for (int i = 0; i < 12; ++i) {
        Frame();
        smallest = std::min(smallest, button.transform().localScale().x);
        largest = std::max(largest, button.transform().localScale().x);
    }
    EXPECT_NEAR(largest, 1.15f, 0.02f);
    EXPECT_NEAR(smallest, 1.0f, 0.02f);
}

TEST_F(StartTest, PlayStartsTheGameOnceEvenWhenDoubleTapped) {
    LoadScene();
    auto& rec = Record();
    DoubleTap("PlayButton");
    Seconds(0.5f);
    EXPECT_EQ(rec.Count("GameStarted"), 1u);
    EXPECT_FALSE(IsUp("StartScreen"));
    EXPECT_FALSE(IsUp("SettingsPanel"));
    EXPECT_TRUE(IsUp("GameScreen"));
    EXPECT_TRUE(IsUp("Progress"));
    EXPECT_TRUE(IsUp("Coins"));
}

TEST_F(StartTest, TapToStartBlinksAndRestartsFromFullAlphaWhenShownAgain) {
    LoadScene();
    auto& prompt = *Object("TapToStart").GetComponent<Engine::Text>();
    float faintest = 1.0f;
    for (int i = 0; i < 12; ++i) {
        Frame();
        faintest = std::min(faintest, prompt.color.a);
    }
    // It blinks, down to its dim point and no further: a caption that stays readable.
    const float dim = Object("TapToStart").GetComponent<Vandrel::TapToStart>()->dimAlpha;
    EXPECT_LT(faintest, 0.5f * (1.0f + dim)) << "blinking";
    EXPECT_GE(faintest, dim - 1e-3f) << "fades no lower than its dim point";
    EXPECT_GE(dim, 0.5f) << "a readable dim point";
    Events::PlayButtonPressed.Call();
    Seconds(0.5f);
    Events::RequestForceReset.Call();  // back to the start screen
    EXPECT_EQ(prompt.color.a, 1.0f);
}

}  // namespace
