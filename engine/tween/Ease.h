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
/// The curve alone, for t strictly between 0 and 1 (EvaluateEase pins the ends).
float EvaluateEaseCurve(Ease ease, float t);

// Inline because every running tween evaluates one every frame; the common curves stay
// out of a call.
inline float EvaluateEase(Ease ease, float t) {
    // The closed forms of Expo and Elastic only approach the endpoints; pin them so a
    // finished tween lands exactly on its end value whatever its curve.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        default: return EvaluateEaseCurve(ease, t);
    }
}

/// The enumerator's name as written in code and in settings files ("OutBack").
std::string_view EaseName(Ease ease);

/// The curve called `name` (exact, case-sensitive); throws InvalidArgumentError naming
/// the unknown name.
Ease EaseFromName(std::string_view name);

}  // namespace Engine
