/*
 * Fills two rows of the layer collision matrix from one list, visiting each layer once.
 */
#include "game/player/PlungerLayersSetup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/player/Plunger.h"

namespace Vandrel {

void PlungerLayersSetup::Awake() { Apply(collidableLayers); }

void PlungerLayersSetup::Apply(const std::vector<int>& pullingPlungerLayers) {
    for (int layer = 0; layer < Engine::GameObject::LayerCount; ++layer) {
        Engine::Physics::IgnoreLayerCollision(Plunger::PlungerLayer, layer, true);
        const bool meets = std::find(pullingPlungerLayers.begin(), pullingPlungerLayers.end(), layer) !=
                           pullingPlungerLayers.end();
        // With the list {0, 11}, layers 0 and 11 collide with a pulling plunger and the others are
        // ignored; an empty list ignores them all.
        Engine::Physics::IgnoreLayerCollision(Plunger::PlungerCollidableLayer, layer, !meets);
    }
}

}  // namespace Vandrel
