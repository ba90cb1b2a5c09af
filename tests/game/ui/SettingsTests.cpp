// The settings panel: folded on every show with the icon of the stored switch, unfolding
// and folding with haptic taps, the haptics switch, and hidden during play.
#include "game/ui/Settings.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Haptics.h"
#include "game/services/SoundManager.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Korvask::Events;
using Vandrel::UI::Settings;

namespace {

// Drives the settings panel inside a loaded scene, with taps on named objects and raised events,
// then reads back its strip height, button scale and rotation, and switch icons. SetUp has already
// shown the panel once, so a test that changes a stored switch raises a reset to have the panel
// read it again. Time moves in frames of 1/8 s, and a check made without a wait sees what the
// handler set at once. Icons are compared by texture pointer, not by content.
struct SettingsTest : ScreensFixture {
    void SetUp() override {
        ScreensFixture::SetUp();
        LoadScene();
    }
    Settings& settings() { return Screen<Settings>("SettingsPanel"); }
    const Engine::Texture* Icon() { return settings().hapticImage->sprite(); }
    const Engine::Texture* SoundIcon() { return settings().soundImage->sprite(); }
    float StripHeight() { return settings().visualHolder->GetRectHeight(); }
    // Copies the names out of the haptics history in its order, so a test can compare the whole
    // sequence at once and notice an extra or missing effect.
    static std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const auto& p : Engine::Haptics::History()) names.push_back(p.name);
        return names;
    }
};

TEST_F(SettingsTest, FreshStartShowsThePanelFoldedWithHapticsOn) {
    EXPECT_TRUE(IsUp("SettingsPanel"));
    EXPECT_TRUE(settings().isFolded);
    EXPECT_EQ(StripHeight(), settings().visualFoldHeight);
    EXPECT_EQ(settings().hapticButton->GetScaleX(), 0.0f);
    EXPECT_EQ(Icon(), settings().hapticEnabled);
}

TEST_F(SettingsTest, StoredSwitchOffShowsTheOffIcon) {
    // Writes the switch behind the panel's back. The reset that follows is what makes the panel
    // show again and pick up the stored value.
    Engine::PlayerPrefs::SetInt(Vandrel::VibrationManager::VibrationKey, 0);
    Events::RequestForceReset.Call();
    EXPECT_EQ(Icon(), settings().hapticDisabled);
}

TEST_F(SettingsTest, UnfoldOpensTheStripTurnsTheButtonAndPopsTheSwitchOut) {
    auto& rec = Record();
    Tap("SettingsButton");
    EXPECT_FALSE(settings().isFolded);
    EXPECT_EQ(rec.Count("RequestRigidVibration"), 2u) << "once in the unfold, once for the press";
    // Three frames of 1/8 s, enough for the strip, the rotation and the switch's scale all to
    // reach their end values.
    Seconds(0.375f);
    EXPECT_FLOAT_EQ(StripHeight(), settings().visualUnfoldHeight);
    EXPECT_NEAR(settings().settingsButton->GetRotationZ(), 90.0f, 1e-3f);
    EXPECT_NEAR(settings().hapticButton->GetScaleX(), 1.0f, 1e-4f);

    Tap("SettingsButton");
    EXPECT_TRUE(settings().isFolded);
    EXPECT_EQ(rec.Count("RequestRigidVibration"), 3u) << "a fold asks once";
    Seconds(0.375f);
    EXPECT_FLOAT_EQ(StripHeight(), settings().visualFoldHeight);
    EXPECT_NEAR(settings().hapticButton->GetScaleX(), 0.0f, 1e-4f);
}

TEST_F(SettingsTest, SecondPressReversesAHalfFinishedUnfoldFromWhereItStands) {
    // Calls the handler directly instead of tapping, so that exactly one frame lies between the
    // two presses and the strip is caught partway.
    settings().OnSettingsClicked();
    Frame();  // 1/8 s of 0.15 s
    const float reached = StripHeight();
    ASSERT_GT(reached, settings().visualFoldHeight);
    ASSERT_LT(reached, settings().visualUnfoldHeight);
    settings().OnSettingsClicked();
    Frame();
    EXPECT_LT(StripHeight(), reached) << "folding back from the height it had reached";
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(StripHeight(), settings().visualFoldHeight);
}

TEST_F(SettingsTest, HapticSwitchTogglesTheStoredSwitchAndTheIcon) {
    Tap("SettingsButton");
    Seconds(0.5f);
    // Drops the haptics played by the unfolding tap, so the history holds only what the switch
    // presses cause.
    Engine::Haptics::Reset();
    Tap("HapticButton");  // on -> off
    EXPECT_FALSE(Vandrel::VibrationManager::IsVibrationEnabled());
    EXPECT_EQ(Icon(), settings().hapticDisabled);
    EXPECT_TRUE(Played().empty()) << "turning haptics off is felt as nothing";
    Seconds(0.25f);
    Tap("HapticButton");  // off -> on
    EXPECT_TRUE(Vandrel::VibrationManager::IsVibrationEnabled());
    EXPECT_EQ(Icon(), settings().hapticEnabled);
    // The history was not cleared between the two presses, so a single entry also proves that
    // switching off added nothing.
    EXPECT_EQ(Played(), std::vector<std::string>{"medium impact"});
}

TEST_F(SettingsTest, PlayHidesAnOpenPanelAndTheNextResetShowsItFolded) {
    Tap("SettingsButton");
    Seconds(0.5f);
    Events::PlayButtonPressed.Call();
    Seconds(0.5f);
    EXPECT_FALSE(IsUp("SettingsPanel"));
    // No frame runs between this reset and the checks, so the folded height and zero rotation must
    // be set directly rather than animated.
    Events::RequestForceReset.Call();
    EXPECT_TRUE(IsUp("SettingsPanel"));
    EXPECT_TRUE(settings().isFolded);
    EXPECT_EQ(StripHeight(), settings().visualFoldHeight);
    EXPECT_EQ(settings().settingsButton->GetRotationZ(), 0.0f);
}

TEST_F(SettingsTest, TheSoundSwitchSitsBesideTheHapticsSwitchAndFoldsWithIt) {
    // Stops the test here if the button is not wired, because the next line dereferences it.
    ASSERT_TRUE(settings().soundButton);
    EXPECT_EQ(settings().soundButton->GetScaleX(), 0.0f) << "folded away on a fresh start";
    EXPECT_EQ(SoundIcon(), settings().soundEnabled) << "on for a new player";
    Tap("SettingsButton");
    Seconds(0.375f);
    EXPECT_NEAR(settings().soundButton->GetScaleX(), 1.0f, 1e-4f);
    Tap("SettingsButton");
    Seconds(0.375f);
    EXPECT_NEAR(settings().soundButton->GetScaleX(), 0.0f, 1e-4f);
}

TEST_F(SettingsTest, SoundSwitchTogglesTheStoredSwitchAndTheIconWithoutTouchingHaptics) {
    Tap("SettingsButton");
    Seconds(0.5f);
    Tap("SoundButton");  // on -> off
    EXPECT_FALSE(Vandrel::SoundManager::IsSoundEnabled());
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(Vandrel::SoundManager::SoundKey, -1), 0);
    EXPECT_EQ(SoundIcon(), settings().soundDisabled);
    // The two switches are stored separately, so turning sound off must leave the vibration
    // setting and its icon alone.
    EXPECT_TRUE(Vandrel::VibrationManager::IsVibrationEnabled());
    EXPECT_EQ(Icon(), settings().hapticEnabled);
    Seconds(0.25f);
    Tap("SoundButton");  // off -> on
    EXPECT_TRUE(Vandrel::SoundManager::IsSoundEnabled());
    EXPECT_EQ(SoundIcon(), settings().soundEnabled);
}

TEST_F(SettingsTest, StoredSoundOffShowsTheOffIconOnTheNextShow) {
    Engine::PlayerPrefs::SetInt(Vandrel::SoundManager::SoundKey, 0);
    Events::RequestForceReset.Call();
    EXPECT_EQ(SoundIcon(), settings().soundDisabled);
}

}  // namespace
