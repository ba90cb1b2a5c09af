#pragma once
// A button whose press feedback tints its target image: toward `pressedColor` while held,
// back to the colour it had at creation when released, 0.2 s each way. The tint runs as
// its own tagged sequence, so pressing leaves an attention pulse running. Owned by its
// GameObject.
#include <string>

#include <glm/glm.hpp>

#include "framework/ui/BaseButton.h"

namespace Korvask::UI {

class ButtonColor : public BaseButton {
public:
    std::string TypeName() const override { return "ButtonColor"; }

    /// Tag of the tint sequence.
    static constexpr const char* PressSequence = "p";

    /// Tint while held (layout data).
    glm::vec4 pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    /// The target's colour at creation.
    glm::vec4 normalColor{1.0f};

    /// Creation: remembers the target's colour.
    void Awake() override;
    /// Every enable starts untinted (a button hidden while held comes back normal).
    void OnEnable() override;

    void AnimatePress() override;
    void AnimateUnpress() override;

private:
    void TintTo(const glm::vec4& colour);
};

}  // namespace Korvask::UI
