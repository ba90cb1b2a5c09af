#pragma once
// A tween of one value of type T read and written through a getter and a setter. Made by
// Tween::To / Tween::ToEulerAngles (which hand it to the current TweenEngine); owned like
// any tween through its handle. Built for float, glm::vec2, glm::vec3, glm::vec4 and
// glm::quat; quaternions are slerped along the shortest arc.
#include <functional>

#include "engine/tween/Tween.h"

namespace Engine {

template <typename T>
class ValueTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    /// Runs from the end value back to the value read at start; no effect once started.
    Tween& From() override;

    /// The value the tween starts from (read when it started; meaningless before).
    const T& StartValue() const { return start_; }
    /// The value the tween ends on.
    const T& EndValue() const { return end_; }

protected:
    void Startup() override;
    void Render(int loop, double position) override;
    void RewindContent() override;
    void Release() override;

private:
    friend class Tween;
    ValueTween(Getter getter, Setter setter, T endValue, float duration, bool shortestAngles);

    T ValueAt(int loop, float eased) const;

    Getter getter_;
    Setter setter_;
    T start_{};
    T end_{};
    bool from_ = false;
    bool shortestAngles_ = false;
};

extern template class ValueTween<float>;
extern template class ValueTween<glm::vec2>;
extern template class ValueTween<glm::vec3>;
extern template class ValueTween<glm::vec4>;
extern template class ValueTween<glm::quat>;

}  // namespace Engine
