/*
 * Applies one worn colour to the object, on enabling and on each LooksChanged.
 */
#include "game/meta/LookPainter.h"

#include "game/meta/Wardrobe.h"

namespace Vandrel {

void LookPainter::Awake() { subscriptions.Add(Wardrobe::LooksChanged, this, &LookPainter::Paint); }

void LookPainter::OnEnable() { Paint(); }

void LookPainter::Paint() {
    // A negative slot would turn into a huge index in the cast below.
    if (slot < 0) return;
    if (const auto color = Wardrobe::WornColor(kind, static_cast<size_t>(slot))) SetColor(*color);
}

}  // namespace Vandrel
