#pragma once
// Keeps its object at the world position of `target` every frame (rotation is not
// copied). Used in the magazine template. Owned by its GameObject.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Vandrel {

class PlungerColliderFollower : public Engine::Component {
public:
    std::string TypeName() const override { return "PlungerColliderFollower"; }
    void Update() override;

    /// What to follow (set in the template).
    Engine::Ref<Engine::Transform> target;
};

}  // namespace Vandrel
