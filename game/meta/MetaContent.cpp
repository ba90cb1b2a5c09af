// Content names (layouts write these):
//   {"type": "LevelRewards"}                        scene managers: stars and the unlock bar
//   {"type": "LookPainter", "kind": "gun", "slot": 0}   paints its renderer with the worn look
//   {"type": "UI.SuccessRewards", "coinsText": {"ref": ...}, "stars": [...], "multiplyButton": ...}
//   {"type": "UI.DailyRewardPanel", ...}, {"type": "UI.Shop", ...}
// Click handlers: "SuccessRewards.OnMultiplyClick", "SuccessRewards.OnClaimClick",
// "DailyRewardPanel.OnClaimClick", "ShopOpener.OnOpenClick", "Shop.OnCloseClick", "Shop.OnTabGun",
// "Shop.OnTabRope", "Shop.OnTabPlayer".
#include "game/meta/MetaContent.h"

#include "framework/ui/CanvasElement.h"
#include "framework/ui/UIAction.h"
#include "game/meta/DailyRewardPanel.h"
#include "game/meta/LevelRewards.h"
#include "game/meta/LookCatalog.h"
#include "game/meta/LookPainter.h"
#include "game/meta/RewardSettings.h"
#include "game/meta/Shop.h"
#include "game/meta/ShopTile.h"
#include "game/meta/SuccessRewards.h"
// Our types first: they bring in Component before the registry needs it complete.
#include "engine/assets/ComponentRegistry.h"

namespace Vandrel {

// Binds the strings that layouts use to C++ types, members and handlers. The strings are the
// contract with the content: a member can be renamed freely here, but changing a quoted name
// breaks each layout that writes it.
void RegisterMetaContent() {
    using Engine::ComponentRegistry;
    using Korvask::UI::RegisterCanvasElementFields;
    using Korvask::UI::UIActions;
    using namespace Vandrel::UI;

    // These two are settings assets, not components, so they register themselves; RewardSettings
    // does it through AssetRegistry, with its own field list.
    LookCatalog::RegisterContent();
    RewardSettings::RegisterContent();
    ComponentRegistry::Register<LevelRewards>("LevelRewards");
    ComponentRegistry::Register<LookPainter>("LookPainter")
        .Field("kind", &LookPainter::kind)
        .Field("slot", &LookPainter::slot);
    // The component carries the "UI." prefix, while its click handlers below are named
    // "SuccessRewards." without it. A layout has to use each form in its own place.
    ComponentRegistry::Register<SuccessRewards>("UI.SuccessRewards")
        .Field("coinsText", &SuccessRewards::coinsText)
        .Field("shotsText", &SuccessRewards::shotsText)
        .Field("stars", &SuccessRewards::stars)
        .Field("starEarnedSprite", &SuccessRewards::starEarnedSprite)
        .Field("starMissedSprite", &SuccessRewards::starMissedSprite)
        .Field("multiplyButton", &SuccessRewards::multiplyButton)
        .Field("multiplyLabel", &SuccessRewards::multiplyLabel)
        .Field("barFill", &SuccessRewards::barFill)
        .Field("barText", &SuccessRewards::barText)
        .Field("barSwatch", &SuccessRewards::barSwatch)
        .Field("claimButton", &SuccessRewards::claimButton);
    {
        // The builder is kept in a local because the canvas element's shared fields are added to
        // it first and the panel's own are chained after them. The braces let the shop's block
        // reuse the name b.
        auto b = ComponentRegistry::Register<DailyRewardPanel>("UI.DailyRewardPanel");
        RegisterCanvasElementFields(b)
            .Field("days", &DailyRewardPanel::days)
            .Field("dayTexts", &DailyRewardPanel::dayTexts)
            .Field("claimButton", &DailyRewardPanel::claimButton)
            .Field("todayColor", &DailyRewardPanel::todayColor)
            .Field("takenColor", &DailyRewardPanel::takenColor)
            .Field("laterColor", &DailyRewardPanel::laterColor);
    }
    {
        // Shop derives from CanvasElement, so it takes the shared fields too. The order of "tabs"
        // in the layout matters: Shop::Refresh matches a tab's index with the numeric value of
        // LookKind.
        auto b = ComponentRegistry::Register<Shop>("UI.Shop");
        RegisterCanvasElementFields(b)
            .Field("grid", &Shop::grid)
            .Field("tileTemplate", &Shop::tileTemplate)
            .Field("tabs", &Shop::tabs)
            .Field("coinsText", &Shop::coinsText)
            .Field("messageText", &Shop::messageText);
    }
    // Belongs on the root of the shop's tile template, where Shop::BuildTiles looks for it and
    // throws when it is absent. Its button has no named action below, since BuildTiles attaches a
    // listener to each tile as it is made.
    ComponentRegistry::Register<ShopTile>("UI.ShopTile")
        .Field("button", &ShopTile::button)
        .Field("background", &ShopTile::background)
        .Field("swatches", &ShopTile::swatches)
        .Field("nameText", &ShopTile::nameText)
        .Field("priceText", &ShopTile::priceText)
        .Field("coinIcon", &ShopTile::coinIcon)
        .Field("videoIcon", &ShopTile::videoIcon);
    // Has no fields to set: it finds the shop through Shop::s_shop, so the opening button needs no
    // reference to it in the layout.
    ComponentRegistry::Register<ShopOpener>("ShopOpener");

    UIActions::Register<SuccessRewards>("SuccessRewards.OnMultiplyClick", &SuccessRewards::OnMultiplyClick);
    UIActions::Register<SuccessRewards>("SuccessRewards.OnClaimClick", &SuccessRewards::OnClaimClick);
    UIActions::Register<DailyRewardPanel>("DailyRewardPanel.OnClaimClick", &DailyRewardPanel::OnClaimClick);
    UIActions::Register<ShopOpener>("ShopOpener.OnOpenClick", &ShopOpener::OnOpenClick);
    UIActions::Register<Shop>("Shop.OnCloseClick", &Shop::OnCloseClick);
    // Each tab has a handler of its own because the kind is fixed inside the handler, for example
    // OnTabRope opens LookKind::Rope.
    UIActions::Register<Shop>("Shop.OnTabGun", &Shop::OnTabGun);
    UIActions::Register<Shop>("Shop.OnTabRope", &Shop::OnTabRope);
    UIActions::Register<Shop>("Shop.OnTabPlayer", &Shop::OnTabPlayer);
}

}  // namespace Vandrel
