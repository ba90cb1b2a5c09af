/*
 * Builds a canvas with a banner strip and a full-screen ad panel, then redraws both from the
 * mediation's state. Awake creates the objects once and keeps pointers to those that change;
 * LateUpdate copies the current banners and ad into them, so it needs Awake to have run. Taps go
 * the other way, from the two click handlers to the mediation. The overlay holds no ad state of
 * its own, so a click or close shows up here only once the mediation reports it.
 */
#include "engine/services/AdsOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/services/AdsMediation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace {

// Null when there is no runtime or it has no mediation, so callers must check. Unlike
// AdsMediation::Current(), looking here does not add one.
AdsMediation* Mediation() {
    return Runtime::HasCurrent() ? Runtime::Current().TryGetSubsystem<AdsMediation>() : nullptr;
}

// Equal anchors, as in Label, make size the object's own size; anchors 0 to 1 stretch it with the
// parent, and a size of 0 on that axis then fills it.
GameObject& Child(const std::string& name, GameObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                  glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    GameObject& go = GameObject::Create(name, &parent.transform(), true);
    go.SetLayer(GameObject::UILayer);
    RectTransform& rect = *go.rectTransform();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return go;
}

Text& Label(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size, float fontSize,
            glm::vec4 colour, const std::string& text) {
    GameObject& go = Child(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    Text& label = go.AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = TextAnchor::MiddleCenter;
    label.color = colour;
    // Text takes no pointer hits, so a tap on a label reaches the image behind it.
    label.raycastTarget = false;
    return label;
}

}  // namespace

AdsOverlay& AdsOverlay::Create() {
    GameObject& root = GameObject::Create("AdsOverlay", nullptr, true);
    root.SetLayer(GameObject::UILayer);
    root.SetDontDestroyOnLoad(true);
    root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    return root.AddComponent<AdsOverlay>();
}

void AdsOverlay::Awake() {
    GameObject& root = gameObject();
    const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};

    // The banner: a black strip across the bottom (or the top) of the screen.
    banner_ = &Child("AdBanner", root, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150});
    Image& strip = banner_->AddComponent<Image>();
    strip.color = {0.0f, 0.0f, 0.0f, 1.0f};
    strip.raycastTarget = false;
    GameObject& bannerText = Child("AdBannerText", *banner_, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Text& bannerLabel = bannerText.AddComponent<Text>();
    bannerLabel.text = "TEST BANNER";
    bannerLabel.fontSize = 44;
    bannerLabel.alignment = TextAnchor::MiddleCenter;
    bannerLabel.color = {0.8f, 0.8f, 0.8f, 1.0f};
    bannerLabel.raycastTarget = false;

    // The full-screen ad: covers the game and takes every tap.
    screen_ = &Child("AdScreen", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    screen_->AddComponent<Image>().color = {0.07f, 0.08f, 0.12f, 0.97f};
    screen_->AddComponent<ScreenTap>();
    title_ = &Label("AdTitle", *screen_, {0, 260}, {960, 160}, 110, white, "TEST AD");
    Label("AdNotice", *screen_, {0, 120}, {960, 80}, 40, {0.7f, 0.7f, 0.75f, 1.0f}, "Desktop test advertisement");
    countdown_ = &Label("AdCountdown", *screen_, {0, -160}, {960, 120}, 60, {1.0f, 0.85f, 0.2f, 1.0f}, "");

    close_ = &Child("AdCloseButton", *screen_, {1, 1}, {1, 1}, {1, 1}, {-40, -60}, {140, 140});
    close_->AddComponent<Image>().color = {1.0f, 1.0f, 1.0f, 0.92f};
    close_->AddComponent<CloseButton>();
    GameObject& cross = Child("AdCloseLabel", *close_, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Text& crossLabel = cross.AddComponent<Text>();
    crossLabel.text = "X";
    crossLabel.fontSize = 84;
    crossLabel.alignment = TextAnchor::MiddleCenter;
    crossLabel.color = {0.1f, 0.1f, 0.12f, 1.0f};
    crossLabel.raycastTarget = false;

    // Both start hidden; LateUpdate shows them once the mediation has something to draw.
    screen_->SetActive(false);
    banner_->SetActive(false);
}

// Rounds up, so 2.1 seconds left reads "Reward in 3" and 0 appears only when no time is left.
// Negative times count as 0.
std::string AdsOverlay::CountdownText(float secondsToReward, bool rewardGranted) {
    if (rewardGranted) return "Reward earned! Close to continue";
    return "Reward in " + std::to_string(static_cast<int>(std::ceil(std::max(0.0f, secondsToReward))));
}

void AdsOverlay::LateUpdate() {
    AdsMediation* ads = Mediation();

    const AdsMediation::BannerView* shown = nullptr;
    // Declared outside the branch because shown points into this vector until the banner is drawn.
    std::vector<AdsMediation::BannerView> banners;
    if (ads) banners = ads->Banners();
    // There is one strip, so with several visible banners the last by unit id wins.
    for (const auto& b : banners)
        if (b.visible) shown = &b;
    banner_->SetActive(shown != nullptr);
    if (shown) {
        RectTransform& rect = *banner_->rectTransform();
        const bool top = shown->position == BannerPosition::TopLeft || shown->position == BannerPosition::TopCenter ||
                         shown->position == BannerPosition::TopRight;
        // Anchors and pivot move together to keep the strip inside the screen edge: 1 hangs it
        // from the top, 0 stands it on the bottom. Positions other than the three top ones,
        // centred ones included, use the bottom.
        rect.anchorMin = {0.0f, top ? 1.0f : 0.0f};
        rect.anchorMax = {1.0f, top ? 1.0f : 0.0f};
        rect.pivot = {0.5f, top ? 1.0f : 0.0f};
        // Alpha 0 is the default of a banner given no colour, and is drawn as opaque black; {1, 0,
        // 0, 0} would also come out black.
        banner_->GetComponent<Image>()->color = shown->background.a > 0 ? shown->background : glm::vec4(0, 0, 0, 1);
    }

    const auto ad = ads ? ads->CurrentAd() : std::nullopt;
    screen_->SetActive(ad.has_value());
    if (!ad) return;
    const bool rewarded = ad->kind == AdFormat::Rewarded;
    title_->text = rewarded ? "REWARDED TEST AD" : "TEST AD";
    countdown_->text = rewarded ? CountdownText(ad->secondsToReward, ad->rewardGranted) : "";
    // An interstitial may not be closable at first, so its button stays hidden until the mediation
    // allows closing.
    close_->SetActive(ad->closable);
}

void AdsOverlay::ScreenTap::OnPointerClick(const PointerEventData&) {
    if (AdsMediation* ads = Mediation()) ads->Click();
}

// The panel is not hidden here; LateUpdate does that when CurrentAd() comes back empty.
void AdsOverlay::CloseButton::OnPointerClick(const PointerEventData&) {
    if (AdsMediation* ads = Mediation()) ads->Close();
}

}  // namespace Engine
