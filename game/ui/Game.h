#pragma once
// The in-game layer: up from GameStarted until the level is won, lost or reset. Offers a
// floating "+1" over a world point for pick-up feedback. Owned by its object under the
// scene's canvas.
#include <string>

#include <glm/glm.hpp>

#include "framework/ui/CanvasElement.h"

namespace Vandrel::UI {

class Game : public Korvask::UI::CanvasElement {
public:
    std::string TypeName() const override { return "UI.Game"; }

    /// GameStarted shows; GameLosed, GameSucceed and PreReset hide.
    void Subscribe() override;

    /// A pooled floating "+1" rising from the canvas position of a world point.
    void AnimatePickUp(const glm::vec3& position);
};

}  // namespace Vandrel::UI
