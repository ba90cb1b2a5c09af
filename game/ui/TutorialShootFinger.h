#pragma once
// The tutorial's tapping finger: fades in and keeps pressing (scale 0.8 and back, 0.25 s
// each way) every time the marker appears. Owned by its object inside the tutorial
// overlay's marker.
#include <string>

#include "framework/core/Base.h"

namespace Vandrel {

class TutorialShootFinger : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "TutorialShootFinger"; }

    /// Restarts the fade-in and the endless press.
    void OnEnable() override;
};

}  // namespace Vandrel
