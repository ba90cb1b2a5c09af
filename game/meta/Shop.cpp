/*
 * Runs the shop of looks: builds a shelf of tiles for the open tab, paints them from the saved
 * state and acts on presses. OpenTab builds through BuildTiles and paints through Refresh. A
 * tile's listener leads to Press, which wears, buys or starts a rewarded video, whose outcome
 * comes back through OnVideoResult. tiles_ and shelf_ run in parallel, index for index, and are
 * rebuilt together. ShopOpener reaches the shop through s_shop.
 */
#include "game/meta/Shop.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "framework/events/Events.h"
#include "game/flow/CoinsManager.h"
#include "game/meta/MetaAnalytics.h"
#include "game/meta/ShopTile.h"
#include "game/meta/Wardrobe.h"
#include "game/services/MonetizationManagerBrenmoorGames.h"

namespace Vandrel::UI {

using Korvask::Bind;
using Korvask::Events;

namespace {
constexpr int kColumns = 3;
constexpr float kGap = 24.0f;
constexpr const char* kPlacement = "shop_look";
const glm::vec4 kPriceColor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kGreyedColor{0.55f, 0.55f, 0.6f, 1.0f};
const glm::vec4 kTileColor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kWornTileColor{1.0f, 0.85f, 0.3f, 1.0f};
const glm::vec4 kTabColor{0.45f, 0.43f, 0.6f, 1.0f};
const glm::vec4 kOpenTabColor{1.0f, 1.0f, 1.0f, 1.0f};

// Accepts null, so a template may leave out optional parts; it switches the part's whole object,
// not just the component.
void SetShown(Engine::Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}
}  // namespace

void Shop::Awake() {
    CanvasElement::Awake();
    s_shop = Engine::Ref<Shop>(this);
}

void Shop::OnDestroy() {
    // Clears the reference only while it still points here, so a shop destroyed late doesn't wipe
    // out one that has since published itself.
    if (s_shop.value().Get() == this) s_shop = Engine::Ref<Shop>();
}

void Shop::Subscribe() { Listen(Events::GameStarted, Bind(this, &CanvasElement::Hide)); }

void Shop::OnStartShowing() {
    Say("");
    OpenTab(LookKind::Gun);
}

// The order matters: BuildTiles reads kind_, and new tiles hold only template content until
// Refresh fills them in.
void Shop::OpenTab(LookKind kind) {
    kind_ = kind;
    BuildTiles();
    Refresh();
}

void Shop::BuildTiles() {
    for (auto& tile : tiles_)
        if (ShopTile* t = tile.Get()) Engine::GameObject::Destroy(&t->gameObject());
    tiles_.clear();
    shelf_.clear();
    const LookCatalog* catalog = Wardrobe::Catalog();
    // Both lists are already empty at this point, so Refresh still updates the coin count and tabs
    // and has no tiles to paint.
    if (!catalog || !tileTemplate || !grid) return;
    shelf_ = catalog->OfKind(kind_);
    const int count = static_cast<int>(shelf_.size());
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& object = tileTemplate->Instantiate(grid.Get());
        object.SetName("Look." + shelf_[static_cast<size_t>(i)]->id);  // scripts tap a look by its id
        ShopTile* tile = object.GetComponent<ShopTile>();
        if (!tile) throw Engine::ContentError(tileTemplate->path() + ": the shop's tile template has no UI.ShopTile");
        if (Engine::RectTransform* rect = object.rectTransform()) {
            const glm::vec2 size = rect->sizeDelta;
            const int row = i / kColumns;
            // A short last row is centred by its own length. With 5 looks and tiles 200 wide, the
            // first row sits at x = -224, 0 and 224, and the second, holding two, at -112 and 112.
            // Rows go down from y = 0.
            const int inRow = std::min(kColumns, count - row * kColumns);
            const int column = i % kColumns;
            rect->anchoredPosition = {(static_cast<float>(column) - (inRow - 1) * 0.5f) * (size.x + kGap),
                                      -static_cast<float>(row) * (size.y + kGap)};
        }
        // The listener keeps the id and a Ref instead of raw pointers, and looks both up when
        // pressed, so a press does nothing if the shop or the look can't be found.
        const std::string id = shelf_[static_cast<size_t>(i)]->id;
        Engine::Ref<Shop> self(this);
        if (tile->button) {
            tile->button->AddListener([self, id] {
                Shop* shop = self.Get();
                const LookCatalog* c = Wardrobe::Catalog();
                const Look* look = c ? c->Find(id) : nullptr;
                if (shop && look) shop->Press(*look);
            });
        }
        tiles_.emplace_back(tile);
    }
}

void Shop::Refresh() {
    if (Engine::Text* t = coinsText.Get()) t->SetText(std::to_string(CoinsManager::GetCoinsCount()));
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (Korvask::UI::BaseButton* tab = tabs[i].Get())
            if (Engine::Image* face = tab->target.Get())
                face->color = static_cast<int>(i) == static_cast<int>(kind_) ? kOpenTabColor : kTabColor;
    }
    // Stops at the shorter list, and skips a tile whose Ref no longer resolves.
    for (size_t i = 0; i < tiles_.size() && i < shelf_.size(); ++i) {
        ShopTile* tile = tiles_[i].Get();
        if (!tile) continue;
        const Look& look = *shelf_[i];
        const bool owned = Wardrobe::IsOwned(look);
        const bool worn = Wardrobe::IsWorn(look);
        if (Engine::Image* bg = tile->background.Get()) bg->color = worn ? kWornTileColor : kTileColor;
        // Patches pair with colours by index: with three patches and two colours the third is
        // hidden, and colours beyond the last patch aren't shown.
        for (size_t s = 0; s < tile->swatches.size(); ++s) {
            Engine::Image* swatch = tile->swatches[s].Get();
            SetShown(swatch, s < look.colors.size());
            if (swatch && s < look.colors.size()) swatch->color = look.colors[s];
        }
        if (Engine::Text* name = tile->nameText.Get()) name->SetText(look.name);
        SetShown(tile->coinIcon.Get(), !owned && !look.video);
        SetShown(tile->videoIcon.Get(), !owned && look.video);
        if (Engine::Text* price = tile->priceText.Get()) {
            // Reset on each pass, since a tile greyed earlier may now be affordable or owned.
            price->color = kPriceColor;
            if (worn) price->SetText("WORN");
            else if (owned) price->SetText("WEAR");
            else if (look.video) price->SetText("WATCH");
            else {
                price->SetText(std::to_string(look.price));
                if (!CoinsManager::IsCoinsEnough(look.price)) price->color = kGreyedColor;
            }
        }
    }
}

void Shop::Say(const std::string& message) {
    if (Engine::Text* t = messageText.Get()) t->SetText(message);
}

// Ownership is tested first, so an owned look is worn without paying or watching again, even if it
// is a video look.
void Shop::Press(const Look& look) {
    if (Wardrobe::IsOwned(look)) {
        Wardrobe::Wear(look);
        Say(look.name + " ON");
    } else if (look.video) {
        // The result may arrive after the shop is gone or on another tab, so the callback holds a
        // Ref and the id, and nothing is granted here.
        Engine::Ref<Shop> self(this);
        const std::string id = look.id;
        const bool shown = MonetizationManagerBrenmoorGames::TryToShowRewarded(
            [self, id](bool watched) {
                if (Shop* shop = self.Get()) shop->OnVideoResult(id, watched);
            },
            kPlacement);
        if (!shown) Say("NO VIDEO RIGHT NOW");
    } else {
        switch (Wardrobe::Buy(look)) {
            case Wardrobe::BuyResult::Bought:
                Wardrobe::Wear(look);
                Say(look.name + " BOUGHT!");
                break;
            case Wardrobe::BuyResult::NotEnoughCoins:
                // Shows the shortfall: a price of 500 with 320 coins reads "180 MORE".
                Say("NOT ENOUGH COINS: " + std::to_string(look.price - CoinsManager::GetCoinsCount()) + " MORE");
                break;
            default: break;
        }
    }
    // Repaints after each outcome, because wearing one look also changes the tile of the look worn
    // before.
    Refresh();
}

void Shop::OnVideoResult(const std::string& lookId, bool watched) {
    const LookCatalog* catalog = Wardrobe::Catalog();
    const Look* look = catalog ? catalog->Find(lookId) : nullptr;
    if (!look) return;
    // Ownership is checked again because it may have changed while the video ran; a look already
    // owned is neither granted nor reported twice. Its price is reported as 0 because no coins
    // were spent.
    if (watched && !Wardrobe::IsOwned(*look)) {
        Wardrobe::Grant(*look);
        Wardrobe::Wear(*look);
        MetaAnalytics::ReportPurchase(*look, "video", 0);
        Say(look->name + " UNLOCKED!");
    } else if (!watched) {
        Say("WATCH TO THE END TO UNLOCK");
    }
    Refresh();
}

void ShopOpener::OnOpenClick() {
    if (Shop* shop = Shop::s_shop.value().Get()) shop->Show();
}

}  // namespace Vandrel::UI
