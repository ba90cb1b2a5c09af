#pragma once
// A cursor image on the overlay canvas that follows the pointer and shrinks while it is
// pressed (for recordings of play). Listens to PointerDown and PointerUp for as long as it
// exists. Owned by its UI object.
#include <string>

#include "framework/core/Base.h"
#include "framework/events/Subscription.h"

namespace Vandrel {

class Finger : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "Finger"; }

    /// Scale while pressed.
    float scale = 0.7f;
    /// Seconds for a full change between 1 and `scale`.
    float scaleSpeed = 0.1f;

    /// Tweens the uniform scale to `value`, stopping the running one first; a partial
    /// change takes proportionally less time.
    void Scale(float value);
    using Korvask::Core::Base::Scale;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void OnPointerDown();
    void OnPointerUp();
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
