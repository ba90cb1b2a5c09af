#pragma once
// The shop of looks, opened from the start screen: a tab per kind (gun and plungers, rope,
// player), a shelf of that kind's looks, the coin count and a message line. Pressing a look
// buys it with coins (when the player has enough; otherwise the price stays greyed and the
// message says so), unlocks it with a rewarded video, or wears it when owned; a bought or
// unlocked look is worn at once, so the player above the shelf shows it straight away.
// Coins only change through CoinsManager (Wardrobe::Buy). Shows over the start screen,
// which stays where it is; hides on the close button and when play starts. Owned by its
// object under the canvas; published in `s_shop` while it exists.
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseButton.h"
#include "framework/ui/CanvasElement.h"
#include "game/ContextStatic.h"
#include "game/meta/LookCatalog.h"

namespace Vandrel::UI {

class ShopTile;

class Shop : public Korvask::UI::CanvasElement {
public:
    std::string TypeName() const override { return "UI.Shop"; }

    /// The shop of the canvas, while it exists.
    static inline ContextStatic<Engine::Ref<Shop>> s_shop{"Shop.s_shop"};

    // Layout data
    /// Where the tiles go (laid out in rows of `columns`, centred).
    Engine::Ref<Engine::Transform> grid;
    /// The template of one tile (its root carries a UI.ShopTile).
    const Engine::Prefab* tileTemplate = nullptr;
    /// The tab buttons, in the order gun, rope, player (pressed tab is lit).
    std::vector<Engine::Ref<Korvask::UI::BaseButton>> tabs;
    Engine::Ref<Engine::Text> coinsText;
    Engine::Ref<Engine::Text> messageText;

    void Awake() override;
    void OnDestroy() override;
    /// GameStarted hides.
    void Subscribe() override;
    /// Opens on the gun tab.
    void OnStartShowing() override;

    // Click handlers
    /// The start screen's shop button (through ShopOpener).
    void OnOpenClick() { Show(); }
    void OnCloseClick() { Hide(); }
    void OnTabGun() { OpenTab(LookKind::Gun); }
    void OnTabRope() { OpenTab(LookKind::Rope); }
    void OnTabPlayer() { OpenTab(LookKind::Player); }

    /// Presses the tile of `look` (buy, watch, wear).
    void Press(const Look& look);
    void OpenTab(LookKind kind);
    LookKind OpenKind() const { return kind_; }
    /// Rewrites every tile, the coin count and the tabs from the saved state.
    void Refresh();

private:
    void BuildTiles();
    void Say(const std::string& message);
    void OnVideoResult(const std::string& lookId, bool watched);

    LookKind kind_ = LookKind::Gun;
    std::vector<Engine::Ref<ShopTile>> tiles_;
    std::vector<const Look*> shelf_;
};

/// The start screen's shop button: opens the canvas's shop. Owned by the button's object.
class ShopOpener : public Engine::Component {
public:
    std::string TypeName() const override { return "ShopOpener"; }
    void OnOpenClick();
};

}  // namespace Vandrel::UI
