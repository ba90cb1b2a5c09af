/*
 * Moves an image to the pointer each frame and tweens its scale on press and release. Both
 * handlers go through Scale, which replaces the running tween.
 */
#include "game/player/Finger.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "framework/events/Events.h"

namespace Vandrel {

using Korvask::Events;

void Finger::Awake() {
    subscriptions.Add(Events::PointerDown, this, &Finger::OnPointerDown);
    subscriptions.Add(Events::PointerUp, this, &Finger::OnPointerUp);
}

// An object switched off while pressed comes back at full size.
void Finger::OnEnable() { SetScale(1.0f); }

void Finger::Update() {
    // On the overlay canvas a world position is a screen pixel.
    SetPosition(Engine::Input::mousePosition());
}

void Finger::OnPointerDown() { Scale(scale); }

void Finger::OnPointerUp() { Scale(1.0f); }

void Finger::Scale(float value) {
    KillSequences(false);
    const float span = std::abs(1.0f - scale);
    // With scale 0.7 and scaleSpeed 0.1, going from 0.85 back to 1 covers half the span of 0.3 and
    // takes 0.05 seconds. A scale of 1 leaves no span, so the duration is 0.
    const float duration = span > 0.0f ? scaleSpeed * std::abs(GetScaleX() - value) / span : 0.0f;
    Engine::TweenHandle tween = Scale(value, duration);
    tween->SetEase(Engine::Ease::InSine);
    Sequence({tween});
}

}  // namespace Vandrel
