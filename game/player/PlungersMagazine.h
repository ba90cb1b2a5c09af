#pragma once
// A set of plungers joined by one rope. It hands its plungers out one shot at a time,
// notices when a plunger sticks after its last one was fired, and then orders all of
// them to pull together; after the pull it goes back to its pool.
//
// Made only from the magazine template by PlungersMagazinePool, which owns it (at the
// scene root) for the whole run. The gun and the plungers hold it through Refs.
#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "framework/core/Base.h"

namespace Vandrel {

class GameSettings;
class Plunger;
class PlungerGun;
class PlungerRope;

class PlungersMagazine : public Korvask::Core::Base {
public:
    std::string TypeName() const override { return "PlungersMagazine"; }

    /// The sound table's moment for the rope springing its plungers together.
    static constexpr const char* kPullMoment = "RopePull";

    void Awake() override;

    // Orders from the gun and the pool
    /// Prepares every plunger in its gun socket and hides the rope.
    void OnReset();
    /// Fires the next plunger at `shootPoint`.
    void Shoot(const glm::vec3& shootPoint);
    /// Orders every plunger to pull; the magazine returns itself once the pull is over.
    void Pull();
    /// Called by the pool on return: cancels pending steps, hides the rope and the shot plungers.
    void OnReturned();

    // Calls from its plungers (and enemy parts)
    void OnPlungerSucked();
    void OnPlungerOutOfZone();
    /// With a plunger on a wall, marks every enemy held by another plunger as one the
    /// wall kills if it dies within the pull (`pullSeconds`) and a second after.
    void MarkWallKills(float pullSeconds) const;
    /// True if any shot plunger is stuck to a barrel.
    bool IsAnyPlungersSuckedToBarrel() const;

    // Queries
    bool HasShootedPlungers() const { return !shootedPlungers.empty(); }
    bool CanShoot() const { return canShoot; }
    void SetPlungerGun(PlungerGun* gun);

    // Serialised fields
    /// The plungers, in gun-socket order.
    std::vector<Engine::Ref<Plunger>> plungers;
    /// The rope between them.
    Engine::Ref<PlungerRope> rope;

    // Run-time fields
    /// True from reset until the pull is ordered.
    bool canShoot = false;
    /// The gun that took the magazine from the pool.
    Engine::Ref<PlungerGun> plungerGun;
    /// Plungers not yet shot, first in first out.
    std::deque<Engine::Ref<Plunger>> availablePlungers;
    /// Plungers shot, plus (once the pull is ordered) those still waiting.
    std::vector<Engine::Ref<Plunger>> shootedPlungers;
    const GameSettings* settings = nullptr;
};

}  // namespace Vandrel
