#pragma once
// Base of the scene's pointer source (Touchpad, FollowJoystick): a user-interface component
// that receives the canvas's pointer notifications and, every frame, publishes whether the
// pointer is held and a horizontal and a vertical value into InputManager. Each getter is
// called exactly once per frame, in this order; Touchpad relies on that.
#include "framework/core/Base.h"

namespace Vandrel {

class SmartInput : public Korvask::Core::Base {
public:
    virtual bool IsPointerDown() = 0;
    virtual float GetHorizontal() = 0;
    virtual float GetVertical() = 0;

    /// Publishes the three values.
    void Update() override;
};

}  // namespace Vandrel
