/*
 * Sends its own transform out as the new finish placement.
 */
#include "game/enemies/FinishSpawner.h"

#include "framework/events/Events.h"

namespace Vandrel {

void FinishSpawner::Awake() { Korvask::Events::UpdateFinishPosition.Call(&transform()); }

}  // namespace Vandrel
