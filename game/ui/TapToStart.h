#pragma once
// A blinking prompt ("TAP TO PLAY"): every time it is enabled it starts from full alpha
// and loops a fade out and back in. Owned by its object on the start screen.
#include <string>

#include "engine/tween/Ease.h"
#include "framework/core/Base.h"

namespace Vandrel {

class TapToStart : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "TapToStart"; }

    /// One half of the blink.
    struct FadeSettings {
        /// Seconds.
        float time = 0.0f;
        Engine::Ease ease = Engine::Ease::Linear;
    };

    /// The fade back to full alpha (layout data).
    FadeSettings fadeInSettings;
    /// The fade to nothing (layout data).
    FadeSettings fadeOutSettings;

    /// Restarts the blink from full alpha.
    void OnEnable() override;
};

}  // namespace Vandrel
