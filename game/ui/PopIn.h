#pragma once
// Pops its object in from nothing every time it is enabled: a short wait, then a springy
// grow to full size (stars on the success panel, the heart on the failure panel). Owned
// by its GameObject on a screen.
#include <string>

#include "framework/core/Base.h"

namespace Vandrel::UI {

class PopIn : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "PopIn"; }

    /// Seconds from the enable to the start of the grow (layout data).
    float delay = 0.0f;
    /// Seconds of the grow (layout data).
    float time = 0.35f;

    /// Scale 0, then after `delay` to 1 in `time` (back-out).
    void OnEnable() override;
};

}  // namespace Vandrel::UI
