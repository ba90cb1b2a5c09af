#pragma once
// Small helpers the screens share for building tweens: set an easing and hand the tween
// back, so a sequence reads as one list.
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Vandrel::UI {

/// `tween` with `ease` set.
inline Engine::TweenHandle Eased(Engine::TweenHandle tween, Engine::Ease ease) {
    tween->SetEase(ease);
    return tween;
}

}  // namespace Vandrel::UI
