// The shop as a player uses it from the start screen: too few coins leave the price
// greyed and the count where it was, enough coins buy and wear the look at once (the
// player's painted parts change in the same frame), a video look is unlocked by a watched
// video only, and the coin count is never driven below zero.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/CoinsManager.h"
#include "game/meta/LookPainter.h"
#include "game/meta/Shop.h"
#include "game/meta/ShopTile.h"
#include "game/meta/Wardrobe.h"
#include "tests/game/ui/ScreensFixture.h"

using namespace ScreensTest;
using Engine::AdFormat;
using Outcome = Engine::AdsMediation::Outcome;
using Vandrel::CoinsManager;
using Vandrel::LookKind;
using Vandrel::Wardrobe;
using Vandrel::UI::ShopTile;

namespace {

struct ShopTest : ScreensFixture {
    void SetUp() override {
        ScreensFixture::SetUp();
        LoadScene();
        // A painted part of the player, as the scene paints the body.
        auto& body = Engine::GameObject::Create("PlayerBody");
        auto& renderer = body.AddComponent<Engine::MeshRenderer>();
        renderer.SetSharedMaterials({std::make_shared<Engine::Material>()});
        painter = &body.AddComponent<Vandrel::LookPainter>();
        painter->kind = LookKind::Player;
        painter->slot = 0;
        bodyRenderer = &renderer;
    }
    ShopTile& TileOf(const std::string& caption) {
        ShopTile* found = nullptr;
        canvas->VisitTree(false, [&](const Engine::GameObject& go) {
            auto* tile = go.GetComponent<ShopTile>();
            if (tile && tile->nameText && tile->nameText->text == caption) found = tile;
            return found == nullptr;
        });
        if (!found) throw Engine::MissingKeyError("no shop tile " + caption);
        return *found;
    }
    void TapTile(const std::string& caption) {
        TapAt(Engine::UILayout::ScreenCenter(*TileOf(caption).gameObject().rectTransform()));
    }
    std::string Message() { return Object("Message").GetComponent<Engine::Text>()->text; }
    glm::vec4 BodyColor() { return bodyRenderer->materials()[0]->color(); }
    Vandrel::LookPainter* painter = nullptr;
    Engine::MeshRenderer* bodyRenderer = nullptr;
};

TEST_F(ShopTest, TooFewCoinsGreyThePriceAndSpendNothingThenEnoughBuyAndWearAtOnce) {
    CoinsManager::IncreaseCoins(250);
    Tap("ShopButton");
    Seconds(0.5f);
    ASSERT_TRUE(IsUp("ShopScreen"));
    Tap("PlayerTab");
    // SHADOW costs 400: greyed, and pressing it changes nothing but the message.
    EXPECT_NE(TileOf("SHADOW").priceText->color, glm::vec4(1.0f)) << "greyed price";
    EXPECT_EQ(TileOf("EMBER").priceText->color, glm::vec4(1.0f)) << "affordable price";
    TapTile("SHADOW");
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 250);
    EXPECT_EQ(Message(), "NOT ENOUGH COINS: 150 MORE");
    EXPECT_FALSE(Wardrobe::IsOwned(*Wardrobe::Catalog()->Find("player.shadow")));
    // EMBER costs 200: bought, worn, and the painted body follows in the same frame.
    TapTile("EMBER");
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 50);
    const auto* ember = Wardrobe::Catalog()->Find("player.ember");
    EXPECT_EQ(Wardrobe::Worn(LookKind::Player), ember);
    EXPECT_EQ(BodyColor(), ember->colors[0]);
    EXPECT_EQ(TileOf("EMBER").priceText->text, "WORN");
    EXPECT_NE(TileOf("GHOST").priceText->color, glm::vec4(1.0f)) << "50 coins left: 800 is out of reach";
    // Back to the free look: no coins move.
    TapTile("BLUE");
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 50);
    EXPECT_EQ(BodyColor(), Wardrobe::Catalog()->Find("player.blue")->colors[0]);
    EXPECT_GE(CoinsManager::GetCoinsCount(), 0);
}

TEST_F(ShopTest, AVideoLookNeedsTheVideoWatchedToTheEnd) {
    Tap("ShopButton");
    Seconds(0.5f);
    Tap("RopeTab");
    ads->QueueOutcome(AdFormat::Rewarded, Outcome::Skip);
    ads->QueueOutcome(AdFormat::Rewarded, Outcome::Watch);
    const auto* neon = Wardrobe::Catalog()->Find("rope.neon");
    TapTile("NEON");
    Seconds(2.0f);
    EXPECT_FALSE(Wardrobe::IsOwned(*neon)) << "closed early";
    TapTile("NEON");
    Seconds(3.5f);
    EXPECT_TRUE(Wardrobe::IsWorn(*neon));
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 0);
    int purchases = 0;
    for (const auto& r : reports)
        if (r.name == "shop_purchase" && r.params["look"] == "rope.neon" && r.params["currency"] == "video") ++purchases;
    EXPECT_EQ(purchases, 1);
}

TEST_F(ShopTest, ClosesOnDoneAndWhenPlayStarts) {
    Tap("ShopButton");
    Seconds(0.5f);
    Tap("DoneButton");
    Seconds(0.5f);
    EXPECT_FALSE(IsUp("ShopScreen"));
    Tap("ShopButton");
    Seconds(0.5f);
    Korvask::Events::PlayButtonPressed.Call();
    Seconds(0.5f);
    EXPECT_FALSE(IsUp("ShopScreen"));
}

}  // namespace
