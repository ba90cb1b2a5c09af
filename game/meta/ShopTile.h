#pragma once
// One look on the shop's shelf: its colours, caption and what pressing it does now (a coin
// price, greyed while the player cannot pay it; "WATCH" with a video icon; "OWNED";
// "WORN"). Built by the shop from its tile template, one per look of the open tab; the
// shop fills it in and binds its button. Owned by its object under the shop's grid.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/Base.h"
#include "framework/ui/BaseButton.h"

namespace Vandrel::UI {

class ShopTile : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "UI.ShopTile"; }

    // Layout data
    Engine::Ref<Korvask::UI::BaseButton> button;
    /// The tile's face, tinted when the look is worn.
    Engine::Ref<Engine::Image> background;
    /// Colour patches of the look (as many as the look has; extra patches hide).
    std::vector<Engine::Ref<Engine::Image>> swatches;
    Engine::Ref<Engine::Text> nameText;
    /// The price or the state.
    Engine::Ref<Engine::Text> priceText;
    /// The coin icon before a coin price and the video icon before "WATCH".
    Engine::Ref<Engine::Image> coinIcon;
    Engine::Ref<Engine::Image> videoIcon;
};

}  // namespace Vandrel::UI
