#pragma once
// Which looks the player owns and wears. Each look's state is one persisted integer,
// "look.<id>": absent or 0 not owned, 1 owned, 2 owned and worn; a free look counts as
// owned without one, and a kind with no worn look wears its first owned look. Coins are
// spent only through CoinsManager, and never below zero. Static: the state is the prefs
// and the catalogue in the settings registry (none registered: no looks, default paint).
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "framework/events/Event.h"
#include "game/meta/LookCatalog.h"

namespace Vandrel {

class Wardrobe {
public:
    Wardrobe() = delete;

    /// Prefix of the per-look prefs keys.
    static constexpr const char* LookKeyPrefix = "look.";

    /// Raised after the worn look of any kind changed (painters repaint).
    static inline Korvask::Event<> LooksChanged{"LooksChanged"};

    /// The registered catalogue, or nullptr.
    static const LookCatalog* Catalog();

    static bool IsOwned(const Look& look);
    /// The look of `kind` worn now; nullptr without a catalogue or looks of that kind.
    static const Look* Worn(LookKind kind);
    static bool IsWorn(const Look& look);
    /// Colour `slot` of the worn look of `kind`, or nullopt (no catalogue, no such slot).
    static std::optional<glm::vec4> WornColor(LookKind kind, size_t slot);

    enum class BuyResult { Bought, AlreadyOwned, NotEnoughCoins, NeedsVideo };
    /// Pays the coin price and gives the look (not worn yet). Video looks go through Grant.
    static BuyResult Buy(const Look& look);
    /// Gives the look without payment (a watched video, a filled unlock bar).
    static void Grant(const Look& look);
    /// Wears an owned look in place of the one of its kind; false (nothing changes) when
    /// the look is not owned.
    static bool Wear(const Look& look);

private:
    static std::string Key(const Look& look) { return LookKeyPrefix + look.id; }
};

}  // namespace Vandrel
