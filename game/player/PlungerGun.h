#pragma once
// The gun on the player: turns a tap into a shot. It finds the world point under the
// tapped screen point, turns its model toward it and fires the next plunger of its
// current magazine, taking a fresh magazine from the pool whenever the current one is
// spent or recalled. One per scene, owned by its GameObject under the player.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"
#include "framework/events/Subscription.h"

namespace Engine {
class Transform;
}

namespace Vandrel {

class GameSettings;
class PlungersMagazine;

class PlungerGun : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "PlungerGun"; }

    // Lifecycle
    void Awake() override;

    // Event handlers
    void OnReset();
    void OnPointerClick(glm::vec2 screenPoint);
    void OnPlayerStartMoveToAnotherStage();

    /// Takes a magazine from the pool, makes it current, and resets it for this gun.
    void UpdatePlungersMagazine();
    /// The game runs, the player stands, and the current magazine still accepts shots.
    bool CanShoot() const;
    /// The world point under `screenPoint` on the shoot layers, else one unit ahead of the gun.
    glm::vec3 CalculateShootPoint(glm::vec2 screenPoint) const;

    /// The socket of the i-th plunger of a magazine (OutOfRangeError past the last socket).
    Engine::Transform& GetPlungerPosition(int index) const;
    PlungersMagazine* GetPlungersMagazine() const { return plungersMagazine.Get(); }

    // Serialised fields
    /// Sockets; the i-th plunger of a magazine rides at the i-th one.
    std::vector<Engine::Ref<Engine::Transform>> plungersPositions;
    /// The part of the gun that turns toward the target.
    Engine::Ref<Engine::Transform> model;

    // Run-time fields
    const GameSettings* settings = nullptr;
    /// The magazine the gun shoots from now.
    Engine::Ref<PlungersMagazine> plungersMagazine;

private:
    Korvask::Subscriptions subscriptions;
};

}  // namespace Vandrel
