#pragma once
// Sets up which physics layers the plungers collide with, once, when the scene is
// built: a plunger in its socket, in flight or stuck (PlungerLayer) touches nothing, so
// a stuck plunger never shoves the body it holds on to; a pulling plunger
// (PlungerCollidableLayer) only meets the listed layers (ground, walls). A plain
// component of the main scene, owned by its GameObject.
#include <vector>

#include "engine/core/Component.h"

namespace Vandrel {

class PlungerLayersSetup : public Engine::Component {
public:
    std::string TypeName() const override { return "PlungerLayersSetup"; }

    void Awake() override;

    /// Applies the matrix to the current runtime's physics.
    static void Apply(const std::vector<int>& pullingPlungerLayers);

    /// Layers a pulling plunger collides with (set in the scene).
    std::vector<int> collidableLayers{0, 11};
};

}  // namespace Vandrel
