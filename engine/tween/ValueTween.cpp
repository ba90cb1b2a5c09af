/*
 * Animates one value: Startup reads the getter and fixes start_ and end_, Render turns loop and
 * position into progress, and ValueAt turns the eased progress into the value given to the setter.
 * Tween::To and Tween::ToEulerAngles build the tweens and pass them to Register. The template
 * bodies are visible only here, so the instantiations at the end decide which value types link.
 */
#include "engine/tween/ValueTween.h"

#include <cmath>
#include <string>
#include <type_traits>

#include "engine/core/Exceptions.h"

namespace Engine {

template <typename T>
ValueTween<T>::ValueTween(Getter getter, Setter setter, T endValue, float duration, bool shortestAngles)
    : getter_(std::move(getter)), setter_(std::move(setter)), end_(endValue), shortestAngles_(shortestAngles) {
    if (!getter_ || !setter_) throw InvalidArgumentError("Tween::To needs both a getter and a setter");
    // NaN is not below 0, so isfinite is what rejects it, along with infinity. Throwing here means
    // Register is not reached with a bad tween.
    if (duration < 0.0f || !std::isfinite(duration))
        throw InvalidArgumentError("Tween::To duration must be a finite number >= 0, got " + std::to_string(duration));
    duration_ = duration;
}

template <typename T>
Tween& ValueTween<T>::From() {
    // Startup consumes the flag, so setting it later could not swap the ends any more.
    if (!HasStarted()) from_ = true;
    return *this;
}

template <typename T>
void ValueTween<T>::Startup() {
    const T current = getter_();
    if (from_) {
        start_ = end_;
        end_ = current;
    } else {
        start_ = current;
    }
    if constexpr (std::is_same_v<T, glm::vec3>) {
        if (shortestAngles_) {
            for (int axis = 0; axis < 3; ++axis) {
                // Reduces the change to the range -180 to 180, then moves end_ rather than start_.
                // From 350 to 10 the change is -340, which becomes 20, so end_ is 370 and the
                // value turns forward through 360. A change of exactly 360 becomes 0.
                float change = std::fmod(end_[axis] - start_[axis], 360.0f);
                if (change > 180.0f) change -= 360.0f;
                if (change < -180.0f) change += 360.0f;
                end_[axis] = start_[axis] + change;
            }
        }
    }
}

template <typename T>
T ValueTween<T>::ValueAt(int loop, float eased) const {
    if constexpr (std::is_same_v<T, glm::quat>) {
        // Back and Elastic curves extrapolate past the ends; keep the result a rotation.
        return glm::normalize(glm::slerp(start_, end_, eased));
    } else {
        const T change = end_ - start_;
        // Each incremental loop begins where the last one ended: from 0 to 10, loop 2 at eased 0.5
        // gives 20 + 5 = 25.
        const T base = loopType_ == LoopType::Incremental ? start_ + change * static_cast<float>(loop) : start_;
        return base + change * eased;
    }
}

template <typename T>
void ValueTween<T>::Render(int loop, double position) {
    // A zero duration would divide by zero, so it counts as finished. Loops count from 0 and odd
    // yoyo loops run backwards: a quarter of the way into loop 1, progress is 0.75. Mirroring
    // before easing makes the way back retrace the same curve.
    float progress = duration_ > 0.0 ? static_cast<float>(position / duration_) : 1.0f;
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) progress = 1.0f - progress;
    setter_(ValueAt(loop, EvaluateEase(ease_, progress)));
}

template <typename T>
void ValueTween<T>::RewindContent() {
    setter_(start_);
}

template <typename T>
void ValueTween<T>::Release() {
    // Dropping the functions frees whatever they captured even while someone still holds a handle.
    // Render must not run afterwards, since calling an empty std::function throws.
    getter_ = nullptr;
    setter_ = nullptr;
    Tween::Release();
}

// type_identity_t keeps the functions out of template deduction, so T comes from endValue and
// plain lambdas convert.
template <typename T>
TweenHandle Tween::To(std::function<std::type_identity_t<T>()> getter,
                      std::function<void(std::type_identity_t<T>)> setter, T endValue, float duration) {
    return Register(TweenHandle(new ValueTween<T>(std::move(getter), std::move(setter), endValue, duration, false)));
}

TweenHandle Tween::ToEulerAngles(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                                 glm::vec3 endDegrees, float duration) {
    return Register(
        TweenHandle(new ValueTween<glm::vec3>(std::move(getter), std::move(setter), endDegrees, duration, true)));
}

template class ValueTween<float>;
template class ValueTween<glm::vec2>;
template class ValueTween<glm::vec3>;
template class ValueTween<glm::vec4>;
template class ValueTween<glm::quat>;

template TweenHandle Tween::To<float>(std::function<float()>, std::function<void(float)>, float, float);
template TweenHandle Tween::To<glm::vec2>(std::function<glm::vec2()>, std::function<void(glm::vec2)>, glm::vec2,
                                          float);
template TweenHandle Tween::To<glm::vec3>(std::function<glm::vec3()>, std::function<void(glm::vec3)>, glm::vec3,
                                          float);
template TweenHandle Tween::To<glm::vec4>(std::function<glm::vec4()>, std::function<void(glm::vec4)>, glm::vec4,
                                          float);
template TweenHandle Tween::To<glm::quat>(std::function<glm::quat()>, std::function<void(glm::quat)>, glm::quat,
                                          float);

}  // namespace Engine
