// Owning and wearing looks: a coin price is paid through CoinsManager only when the player
// has enough (never below zero), video looks cannot be bought with coins, wearing needs
// ownership and replaces the worn look of that kind only, and all of it survives a
// restart. The catalogue's own rules come as a table of broken catalogues.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/flow/CoinsManager.h"
#include "game/meta/LookCatalog.h"
#include "game/meta/Wardrobe.h"
#include "tests/game/GameTestFixture.h"

using Vandrel::CoinsManager;
using Vandrel::Look;
using Vandrel::LookCatalog;
using Vandrel::LookKind;
using Vandrel::Wardrobe;

namespace {

// Builds a small catalogue of looks, registers it and drives the static Wardrobe through buying,
// granting, wearing and reopening the preferences, reading the coin count back from CoinsManager.
// Coins are raised before each purchase, and looks are compared by address, so Worn has to hand
// out pointers into the fixture's own catalogue. The second half needs no Wardrobe: it takes a
// valid catalogue, applies one edit from a table and checks the single problem that Validate
// reports. MakeLook serves both halves and gives a look the exact number of colours its kind
// needs, so a made look breaks no rule on colours.
Look MakeLook(const std::string& id, LookKind kind, int price, bool video = false) {
    Look look;
    look.id = id;
    look.name = id;
    look.kind = kind;
    look.price = price;
    look.video = video;
    look.colors.assign(LookCatalog::ColorCount(kind), glm::vec4(0.5f, 0.25f, 0.75f, 1.0f));
    return look;
}

class WardrobeTest : public GameTest::GameFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, then the catalogue is filled and registered before a
        // test body can call Wardrobe.
        GameTest::GameFixture::SetUp();
        // Each kind has one free look, which is what Worn falls back to before anything is worn.
        // The index matters below: entry 1 is gun.gold.
        catalog.looks = {MakeLook("gun.plain", LookKind::Gun, 0),     MakeLook("gun.gold", LookKind::Gun, 150),
                         MakeLook("gun.video", LookKind::Gun, 0, true), MakeLook("rope.plain", LookKind::Rope, 0),
                         MakeLook("rope.red", LookKind::Rope, 40),    MakeLook("player.plain", LookKind::Player, 0)};
        // The first colour differs from the shared default of MakeLook, so a WornColor check can
        // tell gun.gold from gun.plain.
        catalog.looks[1].colors[0] = {1.0f, 0.8f, 0.0f, 1.0f};
        Korvask::Scriptable::ScriptableManager::Register(catalog);
    }
    // Returns the catalogue's own entry and not a copy, which lets tests compare addresses. The id
    // must be one from SetUp, as the result of Find is dereferenced unchecked.
    const Look& L(const std::string& id) { return *catalog.Find(id); }
    LookCatalog catalog;
};

TEST_F(WardrobeTest, TooFewCoinsBuyNothingAndSpendNothing) {
    // One coin short of the price of 150, the closest count that must still be refused.
    CoinsManager::IncreaseCoins(149);
    EXPECT_EQ(Wardrobe::Buy(L("gun.gold")), Wardrobe::BuyResult::NotEnoughCoins);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 149);
    EXPECT_FALSE(Wardrobe::IsOwned(L("gun.gold")));
    EXPECT_FALSE(Wardrobe::Wear(L("gun.gold"))) << "a look not owned cannot be worn";
    // Nothing was ever worn here, so the free gun look is the answer.
    EXPECT_EQ(Wardrobe::Worn(LookKind::Gun), &L("gun.plain"));
}

TEST_F(WardrobeTest, EnoughCoinsBuyOnceThenWearingSwapsOnlyThatKind) {
    CoinsManager::IncreaseCoins(200);
    int changes = 0;
    // Counts raises of LooksChanged. The callback holds a reference to a local, so it has to be
    // removed before the test returns.
    const auto counter = Korvask::Callback<>::Keyed(this, 1, [&changes] { ++changes; });
    Wardrobe::LooksChanged += counter;
    EXPECT_EQ(Wardrobe::Buy(L("gun.gold")), Wardrobe::BuyResult::Bought);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 50);
    // Only 50 coins are left against a price of 150, yet the answer is AlreadyOwned: ownership is
    // looked at before the purse.
    EXPECT_EQ(Wardrobe::Buy(L("gun.gold")), Wardrobe::BuyResult::AlreadyOwned);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 50) << "a second press never pays twice";
    EXPECT_EQ(Wardrobe::Worn(LookKind::Gun), &L("gun.plain")) << "bought is not yet worn";
    EXPECT_TRUE(Wardrobe::Wear(L("gun.gold")));
    EXPECT_EQ(Wardrobe::Worn(LookKind::Gun), &L("gun.gold"));
    EXPECT_EQ(Wardrobe::WornColor(LookKind::Gun, 0), glm::vec4(1.0f, 0.8f, 0.0f, 1.0f));
    EXPECT_EQ(Wardrobe::Worn(LookKind::Rope), &L("rope.plain"));
    // Two Buy calls and one Wear came before this line, and together they raise the event once.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Wardrobe::Wear(L("gun.plain"))) << "back to the free look";
    EXPECT_EQ(Wardrobe::Worn(LookKind::Gun), &L("gun.plain"));
    Wardrobe::LooksChanged -= counter;
}

TEST_F(WardrobeTest, VideoLooksAreNotForCoinsButCanBeGranted) {
    CoinsManager::IncreaseCoins(1000);
    // The look has price 0 and the purse is full, so only its video flag can cause this refusal.
    EXPECT_EQ(Wardrobe::Buy(L("gun.video")), Wardrobe::BuyResult::NeedsVideo);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 1000);
    // Grant gives ownership without touching the coins; wearing is still a separate step.
    Wardrobe::Grant(L("gun.video"));
    EXPECT_TRUE(Wardrobe::Wear(L("gun.video")));
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 1000);
}

TEST_F(WardrobeTest, OwnedAndWornLooksSurviveARestartAndCoinsKeepTheirMeaning) {
    const auto dir = assets.root() / "data";
    std::filesystem::create_directories(dir);
    // Preferences are opened on a real folder, so that what is bought can be read back after
    // Close.
    Engine::PlayerPrefs::Open(dir);
    CoinsManager::IncreaseCoins(100);
    // Costs 40 of the 100 coins, which leaves the 60 checked after the reopening.
    ASSERT_EQ(Wardrobe::Buy(L("rope.red")), Wardrobe::BuyResult::Bought);
    Wardrobe::Wear(L("rope.red"));
    Engine::PlayerPrefs::Close();
    Engine::PlayerPrefs::Open(dir);  // the next start
    EXPECT_EQ(Wardrobe::Worn(LookKind::Rope), &L("rope.red"));
    // No gun look was bought or worn, so the stored rope choice must not spill over to the other
    // kind.
    EXPECT_EQ(Wardrobe::Worn(LookKind::Gun), &L("gun.plain"));
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(CoinsManager::CoinsKey), 60) << "\"coins\" holds the coins left";
    Engine::PlayerPrefs::Close();
}

// One row of the table: a single edit to a valid catalogue and the text its problem must begin
// with.
struct BrokenCatalog {
    const char* name;
    std::function<void(LookCatalog&)> breakIt;
    const char* fault;  ///< the start of the one expected problem
};

class LookCatalogRules : public ::testing::TestWithParam<BrokenCatalog> {};

TEST_P(LookCatalogRules, NameTheFaultyField) {
    LookCatalog catalog;
    // The table edits entries by index: 1 is the paid gun look and 2 the only rope look.
    // Reordering this list would aim the edits at other looks.
    catalog.looks = {MakeLook("gun.plain", LookKind::Gun, 0), MakeLook("gun.gold", LookKind::Gun, 150),
                     MakeLook("rope.plain", LookKind::Rope, 0), MakeLook("player.plain", LookKind::Player, 0)};
    // Shows that the starting catalogue has no problem, so whatever is reported later comes from
    // the edit.
    ASSERT_TRUE(catalog.Validate().empty());
    GetParam().breakIt(catalog);
    const auto problems = catalog.Validate();
    // Exactly one problem is wanted, so an edit must not set off a second rule as well. It also
    // guards the access to problems[0].
    ASSERT_EQ(problems.size(), 1u) << GetParam().name;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(problems[0].rfind(GetParam().fault, 0), 0u) << problems[0];
}

// Each edit breaks one rule and leaves the rest intact. Setting the video flag on gun.gold keeps
// its price of 150, so the fault is named at the price; pricing the only rope look is a fault of
// the whole list, so its path has no index.
INSTANTIATE_TEST_SUITE_P(
    Table, LookCatalogRules,
    ::testing::Values(
        BrokenCatalog{"duplicate id", [](LookCatalog& c) { c.looks[1].id = "gun.plain"; }, "/looks/1/id: 'gun.plain'"},
        BrokenCatalog{"id with capitals", [](LookCatalog& c) { c.looks[1].id = "Gun Gold"; }, "/looks/1/id:"},
        BrokenCatalog{"negative price", [](LookCatalog& c) { c.looks[1].price = -5; }, "/looks/1/price:"},
        BrokenCatalog{"video with a price",
                      [](LookCatalog& c) { c.looks[1].video = true; },
                      "/looks/1/price: a look unlocked by a video"},
        BrokenCatalog{"colours short for the kind", [](LookCatalog& c) { c.looks[1].colors.pop_back(); },
                      "/looks/1/colors: a gun look has 4 colours, got 3"},
        BrokenCatalog{"channel out of range", [](LookCatalog& c) { c.looks[1].colors[2].g = 1.5f; },
                      "/looks/1/colors/2:"},
        BrokenCatalog{"no caption", [](LookCatalog& c) { c.looks[1].name.clear(); }, "/looks/1/name:"},
        BrokenCatalog{"no free rope", [](LookCatalog& c) { c.looks[2].price = 10; }, "/looks: no free rope look"}),
    [](const auto& info) {
        // googletest takes only letters, digits and underscores in a test name, so "duplicate id"
        // becomes "duplicate_id". Names must stay distinct after this change.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
