// Content names of the game's screens (every screen also takes "showTime" and "hideTime"):
//   {"type": "UI.Start", "levelText": {"ref": "LevelText"}, "playButton": {"ref": "PlayButton"}}
//   {"type": "UI.Success", "successHolder": {"ref": "Panel"}, "successText": {"ref": "Panel/Title"},
//    "nextButton": {"ref": "Panel/NextButton"}}
//   {"type": "UI.Splash", "background": {"ref": "Cover"}, "fadeInTime": 0.35, "fadeOutTime": 0.45}
//   {"type": "TapToStart", "fadeOutSettings": {"time": 0.6, "ease": "InSine"}, "fadeInSettings": {...}}
//   {"type": "UI.Settings", ..., "hapticEnabled": "ui/sprites/HapticOn.png", "hapticDisabled": "..."}
// Click handlers: "Start.OnPlayClick", "Success.OnNextClick", "Lose.OnRevivePressed",
// "Lose.OnReplayPressed", "Settings.OnSettingsClicked", "Settings.OnHapticClicked", "Settings.OnSoundClicked",
// "TestAdOverlay.OnCloseClicked", "TestAdOverlay.OnAdClicked".
#include "game/ui/ScreensContent.h"

#include "framework/ui/CanvasElement.h"
#include "framework/ui/UIAction.h"
#include "game/camera/MainCamera.h"
#include "game/ui/BossCaption.h"
#include "game/ui/Coins.h"
#include "game/ui/FadeWithParent.h"
#include "game/ui/Game.h"
#include "game/ui/InfoText.h"
#include "game/ui/Lose.h"
#include "game/ui/PopIn.h"
#include "game/ui/Progress.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/Settings.h"
#include "game/ui/Splash.h"
#include "game/ui/Start.h"
#include "game/ui/Success.h"
#include "game/ui/SwipeLeftRightFinger.h"
#include "game/ui/TapToStart.h"
#include "game/ui/TestAdOverlay.h"
#include "game/ui/TextFace.h"
#include "game/ui/TextWithImage.h"
#include "game/ui/Tutorial.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/TutorialShootAim.h"
#include "game/ui/TutorialShootFinger.h"
// Our types first: they bring in Component before the registry needs it complete.
#include "engine/assets/ComponentRegistry.h"

namespace Engine {

// Describes FadeSettings as a JSON object with "time" and "ease", which lets TapToStart's two
// settings be bound below with ordinary Field calls. It must stay above RegisterScreensContent: a
// template specialization has to be declared before the first use that would instantiate it.
template <>
struct StructFields<Vandrel::TapToStart::FadeSettings> {
    static constexpr bool defined = true;
    using S = Vandrel::TapToStart::FadeSettings;
    // Pairs each JSON key with the function that parses its value into the struct. The table is a
    // function-local static, built on the first call and then shared, so the returned reference
    // stays valid after the call.
    static const auto& Fields() {
        static const std::vector<std::pair<std::string, std::function<void(S&, const nlohmann::json&, FieldContext&)>>>
            fields{
                StructField("time", &S::time),
                {"ease",
                 [](S& s, const nlohmann::json& v, FieldContext& ctx) {
                     // A whole number is taken as the enumerator's underlying value, so layouts
                     // that use numbers depend on the order of Ease. A value such as 0.5 is not an
                     // integer and goes on to the string check, where it is reported.
                     if (v.is_number_integer()) {
                         s.ease = static_cast<Ease>(v.get<int>());
                         return;
                     }
                     // The message names the JSON type that was found: true gives "expected an
                     // easing name, found boolean".
                     if (!v.is_string()) ctx.Fail(std::string("expected an easing name, found ") + v.type_name());
                     try {
                         // A name that EaseFromName rejects with InvalidArgumentError is passed to
                         // ctx.Fail below, so a misspelt easing is reported the same way as a
                         // value of the wrong type.
                         s.ease = EaseFromName(v.get<std::string>());
                     } catch (const InvalidArgumentError& e) {
                         ctx.Fail(e.what());
                     }
                 }},
            };
        return fields;
    }
};

}  // namespace Engine

namespace Vandrel {

// Each registration ties a type name used in layouts to a class, and each Field ties a JSON key to
// a member. The strings are the contract with the layout files: a C++ member can be renamed
// freely, but changing a string means changing every layout that uses it.
void RegisterScreensContent() {
    using Engine::ComponentRegistry;
    using Korvask::UI::RegisterCanvasElementFields;
    using Korvask::UI::UIActions;
    using namespace Vandrel::UI;

    // Screens place things over world points as the game camera sees them.
    Korvask::UI::CanvasElement::MainCameraSource() = [] { return MainCamera::Camera(); };

    {
        // Screens pass their builder through RegisterCanvasElementFields first, which adds the
        // keys common to all of them, and then chain their own. A new CanvasElement screen should
        // follow the same pattern or its layouts lose "showTime" and "hideTime".
        auto b = ComponentRegistry::Register<Start>("UI.Start");
        RegisterCanvasElementFields(b).Field("levelText", &Start::levelText).Field("playButton", &Start::playButton);
    }
    {
        auto b = ComponentRegistry::Register<Game>("UI.Game");
        RegisterCanvasElementFields(b);
    }
    {
        auto b = ComponentRegistry::Register<Success>("UI.Success");
        RegisterCanvasElementFields(b)
            .Field("successHolder", &Success::successHolder)
            .Field("successText", &Success::successText)
            .Field("nextButton", &Success::nextButton);
    }
    {
        // Lose tests these references before using them. Bind loseHolder and loseText together,
        // though: the holder is folded to scale y 0 at the start of a show, and the spring that
        // opens it runs only when both are present.
        auto b = ComponentRegistry::Register<Lose>("UI.Lose");
        RegisterCanvasElementFields(b)
            .Field("loseHolder", &Lose::loseHolder)
            .Field("loseText", &Lose::loseText)
            .Field("reviveButton", &Lose::reviveButton)
            .Field("replayButton", &Lose::replayButton);
    }
    {
        auto b = ComponentRegistry::Register<Splash>("UI.Splash");
        RegisterCanvasElementFields(b)
            .Field("background", &Splash::background)
            .Field("fadeInTime", &Splash::fadeInTime)
            .Field("fadeOutTime", &Splash::fadeOutTime);
    }
    // Binds no keys because the component finds its own and its parent's graphic in Awake; where
    // the object sits in the hierarchy is its whole configuration.
    ComponentRegistry::Register<FadeWithParent>("FadeWithParent");
    ComponentRegistry::Register<TextFace>("TextFace");
    ComponentRegistry::Register<BossCaption>("UI.BossCaption")
        .Field("caption", &BossCaption::caption)
        .Field("onBossStage", &BossCaption::onBossStage)
        .Field("showSeconds", &BossCaption::showSeconds);
    ComponentRegistry::Register<PopIn>("PopIn").Field("delay", &PopIn::delay).Field("time", &PopIn::time);
    ComponentRegistry::Register<TapToStart>("TapToStart")
        .Field("fadeInSettings", &TapToStart::fadeInSettings)
        .Field("fadeOutSettings", &TapToStart::fadeOutSettings)
        .Field("dimAlpha", &TapToStart::dimAlpha);

    // HUD
    {
        // extendSize is added to the text's preferred width: with 40, a count 80 wide gets a
        // background 120 wide.
        auto b = ComponentRegistry::Register<Coins>("UI.Coins");
        RegisterCanvasElementFields(b)
            .Field("holder", &Coins::holder)
            .Field("text", &Coins::text)
            .Field("holderImage", &Coins::holderImage)
            .Field("coinImage", &Coins::coinImage)
            .Field("extendSize", &Coins::extendSize);
    }
    {
        // Takes only the common screen keys, since this holder just shows and hides. The fill and
        // level numbers belong to the separate ProgressBar component inside it.
        auto b = ComponentRegistry::Register<Progress>("UI.Progress");
        RegisterCanvasElementFields(b);
    }
    // The two fill amounts are the ends of a linear remap. With 0.1 and 0.9, progress 0.25 gives
    // 0.1 + 0.25 * 0.8 = 0.3. startPositionY is left out on purpose of the keys: Awake reads it
    // from the object's placement, so a layout value would be overwritten.
    ComponentRegistry::Register<ProgressBar>("ProgressBar")
        .Field("progressBar", &ProgressBar::progressBar)
        .Field("currentlevelText", &ProgressBar::currentlevelText)
        .Field("nextlevelText", &ProgressBar::nextlevelText)
        .Field("startFillAmount", &ProgressBar::startFillAmount)
        .Field("endFillAmount", &ProgressBar::endFillAmount)
        .Field("animateShow", &ProgressBar::animateShow);
    // No keys here: Awake takes the Text from the same object, and that Text's font size in the
    // layout becomes the size plain SetText returns to.
    ComponentRegistry::Register<InfoText>("InfoText");
    ComponentRegistry::Register<TextWithImage>("TextWithImage")
        .Field("leftComponent", &TextWithImage::leftComponent)
        .Field("rightComponent", &TextWithImage::rightComponent)
        .Field("distanceBetween", &TextWithImage::distanceBetween);

    // Settings panel
    {
        // The four icons use FileProperty with a setter because the layout gives a path while the
        // member is a texture pointer, so the path has to be resolved first. isFolded is run-time
        // state that each show resets, and is therefore not a key.
        auto b = ComponentRegistry::Register<Settings>("UI.Settings");
        RegisterCanvasElementFields(b)
            .Field("visualHolder", &Settings::visualHolder)
            .Field("settingsButton", &Settings::settingsButton)
            .Field("hapticButton", &Settings::hapticButton)
            .Field("visualFoldHeight", &Settings::visualFoldHeight)
            .Field("visualUnfoldHeight", &Settings::visualUnfoldHeight)
            .Field("hapticImage", &Settings::hapticImage)
            .FileProperty("hapticEnabled", &Settings::SetHapticEnabledPath)
            .FileProperty("hapticDisabled", &Settings::SetHapticDisabledPath)
            .Field("soundButton", &Settings::soundButton)
            .Field("soundImage", &Settings::soundImage)
            .FileProperty("soundEnabled", &Settings::SetSoundEnabledPath)
            .FileProperty("soundDisabled", &Settings::SetSoundDisabledPath);
    }

    // Tutorial
    {
        auto b = ComponentRegistry::Register<Tutorial>("UI.Tutorial");
        RegisterCanvasElementFields(b).Field("shootUI", &Tutorial::shootUI).Field("hint", &Tutorial::hint);
    }
    ComponentRegistry::Register<TutorialManager>("TutorialManager");
    ComponentRegistry::Register<TutorialShootAim>("TutorialShootAim");
    ComponentRegistry::Register<TutorialShootFinger>("TutorialShootFinger");
    // The easing is bound through a setter, unlike the three plain members beside it, because the
    // layout's value has to be converted before it can be stored.
    ComponentRegistry::Register<SwipeLeftRightFinger>("SwipeLeftRightFinger")
        .Field("leftX", &SwipeLeftRightFinger::leftX)
        .Field("rightX", &SwipeLeftRightFinger::rightX)
        .Field("time", &SwipeLeftRightFinger::time)
        .Property("ease", &SwipeLeftRightFinger::SetEaseName);

    // Test advertisements
    ComponentRegistry::Register<TestAdOverlay>("TestAdOverlay")
        .Field("interstitialPanel", &TestAdOverlay::interstitialPanel)
        .Field("rewardedPanel", &TestAdOverlay::rewardedPanel)
        .Field("bannerPanel", &TestAdOverlay::bannerPanel)
        .Field("countdownText", &TestAdOverlay::countdownText)
        .Field("interstitialClose", &TestAdOverlay::interstitialClose)
        .Field("rewardedClose", &TestAdOverlay::rewardedClose)
        .Field("interstitialCreative", &TestAdOverlay::interstitialCreative)
        .Field("rewardedCreative", &TestAdOverlay::rewardedCreative);

    // Click handlers layouts bind to buttons
    UIActions::Register<Start>("Start.OnPlayClick", &Start::OnPlayClick);
    // Layouts refer to click handlers by these strings, so they must match character for
    // character. The template argument names the component class whose method handles the click.
    UIActions::Register<Success>("Success.OnNextClick", &Success::OnNextClick);
    // The handler itself ignores presses once a revive has been granted, so a button bound to this
    // name needs no extra guard in its layout.
    UIActions::Register<Lose>("Lose.OnRevivePressed", &Lose::OnRevivePressed);
    UIActions::Register<Lose>("Lose.OnReplayPressed", &Lose::OnReplayPressed);
    UIActions::Register<Settings>("Settings.OnSettingsClicked", &Settings::OnSettingsClicked);
    UIActions::Register<Settings>("Settings.OnHapticClicked", &Settings::OnHapticClicked);
    UIActions::Register<Settings>("Settings.OnSoundClicked", &Settings::OnSoundClicked);
    UIActions::Register<TestAdOverlay>("TestAdOverlay.OnCloseClicked", &TestAdOverlay::OnCloseClicked);
    UIActions::Register<TestAdOverlay>("TestAdOverlay.OnAdClicked", &TestAdOverlay::OnAdClicked);
}

}  // namespace Vandrel
