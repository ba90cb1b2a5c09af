#pragma once
// The level progress bar between the current and the next level number. Every frame its
// fill follows the level progress, remapped (not clamped) from 0..1 onto the start and
// end fills; every enable writes the two numbers and may drop the bar in from above.
// Owned by its object inside the progress holder.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/Base.h"

namespace Vandrel::UI {

class ProgressBar : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "ProgressBar"; }

    /// The bar, a filled image (layout data).
    Engine::Ref<Engine::Image> progressBar;
    /// Current level number (layout data).
    Engine::Ref<Engine::Text> currentlevelText;
    /// Next level number (layout data).
    Engine::Ref<Engine::Text> nextlevelText;
    /// Fill at progress 0 (layout data).
    float startFillAmount = 0.0f;
    /// Fill at progress 1 (layout data).
    float endFillAmount = 1.0f;
    /// Whether the bar drops in when enabled (layout data).
    bool animateShow = false;
    /// The bar's anchored y, taken at creation.
    float startPositionY = 0.0f;

    /// Takes startPositionY.
    void Awake() override;
    /// Level numbers, start fill, optional drop-in.
    void OnEnable() override;
    /// Fill from the level progress.
    void Update() override;

    /// From anchored y 80 back to startPositionY in 0.4 s (back-out).
    void AnimateShow();
};

}  // namespace Vandrel::UI
