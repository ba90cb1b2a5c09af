#pragma once
// The level's finish marker. It lives in the scene for the whole run and moves to the
// FinishSpawner of each new level; its end point is the finish position other parts
// read. Owned by its GameObject; it must exist before the first level is built.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/events/Subscription.h"
#include "game/ContextStatic.h"

namespace Vandrel {

class Finish : public Engine::Component {
public:
    std::string TypeName() const override { return "Finish"; }

    void Awake() override;

    /// Moves the finish to the given placement.
    void OnUpdateFinishPosition(Engine::Transform* target);

    /// World position of the latest finish's end point (the origin when there is none).
    static glm::vec3 GetPosition();
    /// The most recently created finish.
    static Finish* Current();

    /// The point whose position is the finish position.
    Engine::Ref<Engine::Transform> endPosition;

private:
    static Engine::Ref<Finish>& finish() { return latest.value(); }

    static inline ContextStatic<Engine::Ref<Finish>> latest{"Finish.finish"};
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
