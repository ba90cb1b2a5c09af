#pragma once
// Easing curves: how a tween's progress (0..1 of one loop) maps to the share of the change
// applied. Back and Elastic curves leave 0..1 on purpose (undershoot and overshoot).
#include <string_view>

namespace Engine {

/// The curve of a tween. Sequences ignore it: their timeline always runs linearly.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The eased value of progress `t` (0 at the start of a loop, 1 at its end). Every curve
/// returns exactly 0 at t = 0 and exactly 1 at t = 1.
float EvaluateEase(Ease ease, float t);

/// The enumerator's name as written in code and in settings files ("OutBack").
std::string_view EaseName(Ease ease);

/// The curve called `name` (exact, case-sensitive); throws InvalidArgumentError naming
/// the unknown name.
Ease EaseFromName(std::string_view name);

}  // namespace Engine
