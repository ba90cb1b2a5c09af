#pragma once
// Keeps a UI graphic as transparent as the graphic of its parent object (times its own
// alpha from the layout), so a logo or caption on a cover fades with the cover. Owned by
// its GameObject, which must carry an Image or Text below an object with one.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "framework/core/Base.h"

namespace Vandrel::UI {

class FadeWithParent : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "FadeWithParent"; }

    /// Takes the own and the parent's graphic and the own alpha.
    void Awake() override;
    /// Copies the parent's alpha after every animation of the frame.
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Graphic> own;
    Engine::Ref<Engine::Graphic> parent;
    float baseAlpha = 1.0f;
};

}  // namespace Vandrel::UI
