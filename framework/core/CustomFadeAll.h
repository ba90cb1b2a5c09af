#pragma once
// Overrides the target alpha that Base::FadeAll gives the UI text or image on the same
// object (a panel that should only dim, not vanish). Owned by its GameObject.
#include "engine/core/Component.h"

namespace Korvask::Core {

class CustomFadeAll : public Engine::Component {
public:
    /// Alpha this object's graphic fades to, whatever FadeAll was asked for.
    float fade = 0.0f;
};

}  // namespace Korvask::Core
