#pragma once
// Paints its object's renderer with one colour of the worn look of a kind: the gun's
// housing and trim, the plungers' cups and rims, the player's body and head. Paints when
// enabled and again whenever the player wears another look, so the shop's choice shows at
// once in the world behind it and in play. Without a catalogue it leaves the authored paint.
// Owned by its GameObject (the player in the scene, the plungers of each pooled magazine).
#include <string>

#include "framework/core/Base.h"
#include "framework/events/Subscription.h"
#include "game/meta/LookCatalog.h"

namespace Vandrel {

class LookPainter : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "LookPainter"; }

    /// Which kind of look paints this object (layout data).
    LookKind kind = LookKind::Gun;
    /// Which of that look's colours (layout data; see Look::colors).
    int slot = 0;

    void Awake() override;
    void OnEnable() override;
    /// Applies the worn look's colour now.
    void Paint();

private:
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
