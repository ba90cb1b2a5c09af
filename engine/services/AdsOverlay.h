#pragma once
// Draws what the test-mode mediation shows: the banner strip where the game placed it,
// and the full-screen test ad over everything (an interstitial with its close button
// once it may close; a rewarded ad with the countdown to its reward and a close button).
// Tapping the ad clicks it, the close button closes it. Create() builds the canvas and
// its objects on the UI layer; they survive scene loads and read AdsMediation::Current()
// every frame. Object names for scripts: "AdScreen", "AdCloseButton", "AdBanner".
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine {

class GameObject;
class Image;
class Text;

class AdsOverlay : public Component {
public:
    /// Canvas order: above every game canvas.
    static constexpr int kSortingOrder = 30000;

    /// A new overlay object with its canvas; owned by the scene, kept across loads.
    static AdsOverlay& Create();

    std::string TypeName() const override { return "AdsOverlay"; }

    void Awake() override;
    /// After the mediation's own update, so the drawing is never a frame behind.
    void LateUpdate() override;

    /// The line the countdown text shows for this many seconds left ("Reward in 3").
    static std::string CountdownText(float secondsToReward, bool rewardGranted);

    /// The full-screen ad's body: a tap is a click on the ad.
    class ScreenTap : public Component, public IPointerClickHandler {
    public:
        std::string TypeName() const override { return "AdsOverlay.ScreenTap"; }
        void OnPointerClick(const PointerEventData& eventData) override;
    };

    /// The close button of the full-screen ad.
    class CloseButton : public Component, public IPointerClickHandler {
    public:
        std::string TypeName() const override { return "AdsOverlay.CloseButton"; }
        void OnPointerClick(const PointerEventData& eventData) override;
    };

private:
    GameObject* screen_ = nullptr;
    GameObject* close_ = nullptr;
    GameObject* banner_ = nullptr;
    Text* title_ = nullptr;
    Text* countdown_ = nullptr;
};

}  // namespace Engine
