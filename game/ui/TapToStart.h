#pragma once
// A blinking prompt ("TAP TO START"): every time it is enabled it starts from full alpha
// and loops a fade down to its dim point and back in. Owned by its object on the start screen.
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
    /// The fade to the dim point (layout data).
    FadeSettings fadeOutSettings;
    /// Alpha at the dim point of the blink (layout data). Above nothing, so a caption
    /// that carries meaning stays readable all the way through its blink.
    float dimAlpha = 0.0f;

    /// Restarts the blink from full alpha.
    void OnEnable() override;
};

}  // namespace Vandrel
