/*
 * Turns pointer events into click actions and press feedback, and builds the tweens for the show
 * animations. The raycast flag of the button's own image is the single record of whether it can be
 * clicked; the visuals act on the separate target image. Variants supply AnimatePress and
 * AnimateUnpress, usually from the protected Target tweens, and play them through the sequences
 * inherited from the base.
 */
#include "framework/ui/BaseButton.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Korvask::UI {

namespace {

// Hands the same tween back, so an ease can be set inside a sequence's list.
Engine::TweenHandle Eased(Engine::TweenHandle tween, Engine::Ease ease) {
    tween->SetEase(ease);
    return tween;
}

}  // namespace

void BaseButton::Awake() {
    image.Reset(GetComponent<Engine::Image>());
    if (image) image->raycastTarget = true;
    // When target is the button's own image it must keep its raycast flag, or the button would get
    // no clicks.
    if (target && target.Get() != image.Get()) target->raycastTarget = false;
}

void BaseButton::OnPointerClick(const Engine::PointerEventData&) {
    // A handler may change the list (a screen rebinding its buttons): run a copy.
    const std::vector<UIAction> actions = onClick;
    for (const UIAction& action : actions) action.Invoke();
    // After the actions, so a press that turns the sound on is heard and one that turns
    // it off is not, as with the haptics switch.
    Engine::Audio::Trigger(kPressedMoment);
}

void BaseButton::OnPointerDown(const Engine::PointerEventData&) { AnimatePress(); }

void BaseButton::OnPointerUp(const Engine::PointerEventData&) { AnimateUnpress(); }

bool BaseButton::IsInteractable() const { return image && image->raycastTarget; }

void BaseButton::SetIsInteractable(bool value) {
    if (image) image->raycastTarget = value;
}

// preAction runs at once, not after the delay, so the target is already hidden while it waits.
// With a delay of 0.5 s and a 0.3 s tween, the button becomes clickable after 0.8 s.
void BaseButton::ShowAnimationUtil(const std::function<void()>& preAction, Engine::TweenHandle tween, float delay) {
    KillSequences(false);
    SetIsInteractable(false);
    if (preAction) preAction();
    Sequence({Delay(delay), std::move(tween), OnFinish([this] { SetIsInteractable(true); })});
}

void BaseButton::AnimateFadeShow(float delay, float showTime) {
    Engine::TweenHandle tween = Eased(TargetFade(1.0f, showTime), Engine::Ease::InSine);
    ShowAnimationUtil(
        [this] {
            if (target) target->color.a = 0.0f;
        },
        tween, delay);
}

void BaseButton::AnimateScaleShow(float delay, float showTime) {
    Engine::TweenHandle tween = Eased(TargetScale(1.0f, showTime), Engine::Ease::OutBack);
    ShowAnimationUtil(
        [this] {
            if (target) target->transform().SetLocalScale(glm::vec3(0.0f));
        },
        tween, delay);
}

void BaseButton::AnimatePressMe() {
    KillSequences(false);
    SetScale(1.0f);
    // Each cycle lasts 0.7 s and ends at scale 1.0, where the next one starts, so the restart
    // shows no jump. The count of -1 repeats it without end.
    Sequence({Eased(Scale(1.15f, 0.35f), Engine::Ease::InSine), Eased(Scale(1.0f, 0.35f), Engine::Ease::InSine)})
        ->SetLoops(-1, Engine::LoopType::Restart);
}

void BaseButton::AddListener(std::function<void()> listener) {
    UIAction action;
    action.listener = std::move(listener);
    onClick.push_back(std::move(action));
}

// The callbacks hold a copy of the Ref, not the button, and check it on each call, so they stay
// harmless after the image is gone. TargetColor and TargetFade follow the same pattern.
Engine::TweenHandle BaseButton::TargetScale(float end, float duration) {
    Engine::Ref<Engine::Image> t = target;
    auto tween = Engine::Tween::To<glm::vec3>(
        [t] { return t ? t->transform().localScale() : glm::vec3(1.0f); },
        [t](glm::vec3 v) {
            if (t) t->transform().SetLocalScale(v);
        },
        glm::vec3(end), duration);
    if (t) tween->SetTarget(t->GetLifeAnchor());
    return tween;
}

Engine::TweenHandle BaseButton::TargetColor(const glm::vec4& end, float duration) {
    Engine::Ref<Engine::Image> t = target;
    auto tween = Engine::Tween::To<glm::vec4>(
        [t] { return t ? t->color : glm::vec4(1.0f); },
        [t](glm::vec4 v) {
            if (t) t->color = v;
        },
        end, duration);
    if (t) tween->SetTarget(t->GetLifeAnchor());
    return tween;
}

Engine::TweenHandle BaseButton::TargetFade(float end, float duration) {
    Engine::Ref<Engine::Image> t = target;
    auto tween = Engine::Tween::To<float>(
        [t] { return t ? t->color.a : 1.0f; },
        [t](float a) {
            if (t) t->color.a = a;
        },
        end, duration);
    if (t) tween->SetTarget(t->GetLifeAnchor());
    return tween;
}

}  // namespace Korvask::UI
