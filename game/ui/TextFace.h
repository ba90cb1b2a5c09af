#pragma once
// The bright face of a caption whose parent text is drawn as its drop shadow: every frame
// it takes over the parent's string, and fades as the parent fades from its layout alpha,
// so code only ever writes (and fades) the parent. Owned by its GameObject, a child of the shadow text.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/core/Base.h"

namespace Vandrel::UI {

class TextFace : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "TextFace"; }

    /// Takes the own and the parent's text and the own alpha.
    void Awake() override;
    /// Up to date the moment it appears.
    void OnEnable() override;
    /// Follows the parent after every change of the frame.
    void LateUpdate() override;

private:
    void Follow();

    Engine::Ref<Engine::Text> own;
    Engine::Ref<Engine::Text> shadow;
    float baseAlpha = 1.0f;
    float shadowAlpha = 1.0f;
};

}  // namespace Vandrel::UI
