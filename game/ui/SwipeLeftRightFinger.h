#pragma once
// A finger that keeps swiping between two anchored x positions, for swipe hints. Owned
// by its object on a screen.
#include <string>

#include "engine/tween/Ease.h"
#include "framework/core/Base.h"

namespace Vandrel::UI {

class SwipeLeftRightFinger : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "SwipeLeftRightFinger"; }

    /// Anchored x of the left end (layout data).
    float leftX = 0.0f;
    /// Anchored x of the right end (layout data).
    float rightX = 0.0f;
    /// Seconds of one swipe.
    float time = 1.2f;
    Engine::Ease ease = Engine::Ease::InOutSine;

    /// Starts at leftX and swipes right and back forever.
    void OnEnable() override;

    /// Content form of the easing: its name ("InOutSine").
    void SetEaseName(const std::string& name);
};

}  // namespace Vandrel::UI
