/*
 * Answers what is owned and worn by reading the prefs on each call, with no cached copy to keep in
 * step. Buy and Grant only raise a look to owned; Wear moves the worn mark within one kind and
 * then raises LooksChanged.
 */
#include "game/meta/Wardrobe.h"

#include "engine/core/ProcessState.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/flow/CoinsManager.h"
#include "game/meta/MetaAnalytics.h"

namespace Vandrel {

namespace {
// The wardrobe's own event, outside the catalogue: its handlers are process state too.
const Engine::ProcessState::Registration looksChanged{
    "Wardrobe.LooksChanged", Engine::ProcessState::Layer::Game, [] { Wardrobe::LooksChanged.ClearSubscribers(); },
    [] { return Wardrobe::LooksChanged.SubscriberCount() == 0; }};
}  // namespace

using Engine::PlayerPrefs;

namespace {
// The order matters: worn ranks above owned, so a test for at least kOwned accepts both.
constexpr int kOwned = 1;
constexpr int kWorn = 2;
bool IsFree(const Look& look) { return look.price == 0 && !look.video; }
}  // namespace

const LookCatalog* Wardrobe::Catalog() {
    auto& map = Korvask::Scriptable::ScriptableManager::Scriptables();
    const auto it = map.find(std::type_index(typeid(LookCatalog)));
    return it == map.end() ? nullptr : static_cast<const LookCatalog*>(it->second);
}

bool Wardrobe::IsOwned(const Look& look) { return IsFree(look) || PlayerPrefs::GetInt(Key(look), 0) >= kOwned; }

const Look* Wardrobe::Worn(LookKind kind) {
    const LookCatalog* catalog = Catalog();
    if (!catalog) return nullptr;
    const Look* firstOwned = nullptr;
    for (const Look* look : catalog->OfKind(kind)) {
        // Two worn marks (a run killed between the two writes of Wear) resolve to the first.
        if (PlayerPrefs::GetInt(Key(*look), 0) == kWorn) return look;
        if (!firstOwned && IsOwned(*look)) firstOwned = look;
    }
    return firstOwned;
}

// Compares addresses, so a copy of a look with the same id does not count as worn.
bool Wardrobe::IsWorn(const Look& look) { return Worn(look.kind) == &look; }

std::optional<glm::vec4> Wardrobe::WornColor(LookKind kind, size_t slot) {
    const Look* look = Worn(kind);
    if (!look || slot >= look->colors.size()) return std::nullopt;
    return look->colors[slot];
}

Wardrobe::BuyResult Wardrobe::Buy(const Look& look) {
    // Past this check the saved value is below kOwned, so the write further down cannot take a
    // worn mark away.
    if (IsOwned(look)) return BuyResult::AlreadyOwned;
    if (look.video) return BuyResult::NeedsVideo;
    if (!CoinsManager::IsCoinsEnough(look.price)) return BuyResult::NotEnoughCoins;
    CoinsManager::DecreaseCoins(look.price);
    PlayerPrefs::SetInt(Key(look), kOwned);
    MetaAnalytics::ReportPurchase(look, "coins", look.price);
    return BuyResult::Bought;
}

void Wardrobe::Grant(const Look& look) {
    // Writes only upward: granting a look already saved as 2 leaves it worn instead of dropping it
    // to 1.
    if (PlayerPrefs::GetInt(Key(look), 0) < kOwned) PlayerPrefs::SetInt(Key(look), kOwned);
}

bool Wardrobe::Wear(const Look& look) {
    if (!IsOwned(look)) return false;
    const Look* before = Worn(look.kind);
    if (before == &look) return true;
    // The new mark is written before the old one is lowered, so a run cut short leaves two marks
    // rather than none.
    PlayerPrefs::SetInt(Key(look), kWorn);
    // The previous look may have been worn only by default, with no mark of its own; then there is
    // nothing to lower.
    if (before && PlayerPrefs::GetInt(Key(*before), 0) == kWorn) PlayerPrefs::SetInt(Key(*before), kOwned);
    // Raised after both writes: with two marks present, a handler asking Worn could still get the
    // old look.
    LooksChanged.Call();
    return true;
}

}  // namespace Vandrel
