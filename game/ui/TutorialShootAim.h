#pragma once
// The tutorial's aim ring: fades in over 0.2 s every time the marker appears. Owned by
// its object inside the tutorial overlay's marker.
#include <string>

#include "framework/core/Base.h"

namespace Vandrel {

class TutorialShootAim : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "TutorialShootAim"; }

    /// From nothing to full alpha in 0.2 s (in-sine).
    void OnEnable() override;
};

}  // namespace Vandrel
