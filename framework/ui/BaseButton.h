#pragma once
// The base of the game's buttons: takes pointer hits on the image of its own object, runs
// its click list on a click, gives press feedback (per variant) on the `target` image, and
// offers the show animations (grow or fade in after a delay, not clickable until done)
// and an endless attention pulse on its own transform. Owned by its GameObject, which
// must carry an Image.
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "framework/core/Base.h"
#include "framework/ui/UIAction.h"

namespace Korvask::UI {

class BaseButton : public Core::Base,
                   public Engine::IPointerDownHandler,
                   public Engine::IPointerUpHandler,
                   public Engine::IPointerClickHandler {
public:
    /// The visual part the show and press animations act on (layout data).
    Engine::Ref<Engine::Image> target;
    /// What a click runs, in order (layout data, or AddListener).
    std::vector<UIAction> onClick;

    /// The sound table's moment for every press of any button.
    static constexpr const char* kPressedMoment = "ButtonPressed";
    /// The image on the button's own object, taken at creation: the one that takes hits.
    Engine::Ref<Engine::Image> image;

    /// Creation: only `image` takes pointer hits, `target` does not.
    void Awake() override;

    // Pointer notifications
    /// Runs every action of onClick in order.
    void OnPointerClick(const Engine::PointerEventData& eventData) override;
    /// AnimatePress.
    void OnPointerDown(const Engine::PointerEventData& eventData) override;
    /// AnimateUnpress.
    void OnPointerUp(const Engine::PointerEventData& eventData) override;

    // Animations
    /// Fades `target` in (in-sine) after `delay` within `showTime`; clickable when done.
    virtual void AnimateFadeShow(float delay, float showTime);
    /// Grows `target` from nothing (back-out) after `delay` within `showTime`; clickable when done.
    virtual void AnimateScaleShow(float delay, float showTime);
    /// Endless pulse of the button's own scale: 1.15 and back, 0.35 s each way (in-sine).
    virtual void AnimatePressMe();
    /// Press feedback.
    virtual void AnimatePress() = 0;
    /// Release feedback.
    virtual void AnimateUnpress() = 0;

    /// Whether the button takes pointer hits.
    bool IsInteractable() const;
    void SetIsInteractable(bool value);
    /// The frame of both show animations: kill own sequences, not clickable, `preAction`,
    /// then wait `delay`, play `tween`, clickable again.
    void ShowAnimationUtil(const std::function<void()>& preAction, Engine::TweenHandle tween, float delay);

    /// Adds a click handler from code (after the layout's).
    void AddListener(std::function<void()> listener);

protected:
    /// A tween of the target image's uniform scale.
    Engine::TweenHandle TargetScale(float end, float duration);
    /// A tween of the target image's colour.
    Engine::TweenHandle TargetColor(const glm::vec4& end, float duration);
    /// A tween of the target image's alpha.
    Engine::TweenHandle TargetFade(float end, float duration);
};

/// Adds the fields every button variant shares to a registration.
template <class Builder>
Builder& RegisterButtonFields(Builder& builder) {
    return builder.Field("target", &BaseButton::target).Field("onClick", &BaseButton::onClick);
}

}  // namespace Korvask::UI
