#pragma once
// A loose explosive barrel: it rests and falls under physics, freezes when a plunger
// sticks to it, travels with that plunger during the pull, and explodes on touching an
// attached enemy part, killing that enemy (once per enemy) and recalling the magazine
// that pulled it. Placed in level templates with a Rigidbody and a collider; owned by
// its GameObject and destroyed by its explosion or at PreReset.
#include <vector>

#include "engine/core/Ref.h"
#include "framework/events/Subscription.h"
#include "game/player/IPlungerInteractable.h"

namespace Engine {
class FixedJoint;
}

namespace Vandrel {

class Enemy;
class PlungersMagazine;

class BarrelPlungerInteractable : public IPlungerInteractable {
public:
    std::string TypeName() const override { return "BarrelPlungerInteractable"; }

    // Sound table moments
    static constexpr const char* kStuckMoment = "PlungerStuckToBarrel";
    static constexpr const char* kExplodedMoment = "BarrelExploded";

    // Lifecycle
    void Awake() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

    // Plunger target
    bool IsStatic() override { return false; }
    bool IsSuckable() override { return true; }
    bool IsDraggedToEnemies() override { return true; }
    void OnPlangerSucked(Plunger& plunger) override;
    void OnStartPullByPlunger(Plunger& plunger) override;
    void OnFinishPullByPlunger(Plunger& plunger) override;

    /// The next level brings its own barrels.
    void OnPreReset();

    // Run-time fields
    /// Joins the barrel to the plunger pulling it.
    Engine::Ref<Engine::FixedJoint> joint;
    /// Magazine of the last plunger that stuck to the barrel; never cleared.
    Engine::Ref<PlungersMagazine> plungersMagazine;
    /// Enemies this barrel has already killed.
    std::vector<Engine::Ref<Enemy>> killedEnemies;

private:
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
