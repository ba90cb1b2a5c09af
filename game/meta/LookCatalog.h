#pragma once
// The looks the player can own: paint for the gun and its plungers, the rope and the player
// character, each bought with coins or unlocked by watching a rewarded video. One asset
// (settings/LookCatalog.json) loaded at start-up into the settings registry; owned by the
// resource store, read-only at run time. Validate() states what makes a catalogue usable;
// start-up and --check-content both apply it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/FieldCodec.h"
#include "framework/scriptable/AutoLoadableScriptable.h"

namespace Vandrel {

/// What a look paints.
enum class LookKind { Gun, Rope, Player };

/// One look of the catalogue.
struct Look {
    /// Stable name, also the persisted key's suffix ("gun.gold" -> "look.gun.gold").
    std::string id;
    /// The caption on its shop tile.
    std::string name;
    LookKind kind = LookKind::Gun;
    /// Coins to buy it; 0 with `video` false means every player owns it from the start.
    int price = 0;
    /// Unlocked by watching a rewarded video instead of paying coins.
    bool video = false;
    /// The paint, by kind: gun = housing, trim, plunger cup, plunger rim; rope = rope;
    /// player = body, head.
    std::vector<glm::vec4> colors;
};

class LookCatalog : public Korvask::Scriptable::AutoLoadableScriptable {
public:
    /// In shop order; the first free look of each kind is worn by a new player.
    std::vector<Look> looks;

    /// How many colours a look of `kind` carries.
    static size_t ColorCount(LookKind kind);
    /// "gun", "rope", "player".
    static const char* KindName(LookKind kind);
    /// Every fault of the catalogue as "/looks/3/price: must not be negative" (empty: usable).
    std::vector<std::string> Validate() const;

    /// The look with `id`, or nullptr.
    const Look* Find(const std::string& id) const;
    /// The looks of one kind, in shop order.
    std::vector<const Look*> OfKind(LookKind kind) const;

    /// Registers the asset type with Engine::AssetRegistry.
    static void RegisterContent();
};

}  // namespace Vandrel

namespace Engine {

/// Content writes a kind as "gun", "rope" or "player".
template <>
struct EnumNames<Vandrel::LookKind> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, Vandrel::LookKind>> values{
        {"gun", Vandrel::LookKind::Gun},
        {"rope", Vandrel::LookKind::Rope},
        {"player", Vandrel::LookKind::Player},
    };
};

}  // namespace Engine
