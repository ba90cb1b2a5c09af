#pragma once
// The base of everything a plunger may stick to: walls, barrels and enemy body parts.
// A target carries this component on the object a line test reports as hit (its body's
// object, or the collider's own object when it has no body). Owned by its GameObject;
// plungers hold it through a Ref, since a target may be destroyed while stuck. A plunger
// asks its target what it needs to know through these operations and never casts it to
// a concrete class.
#include "framework/core/Base.h"

namespace Vandrel {

class Plunger;

class IPlungerInteractable : public Korvask::Core::Base {
public:
    /// True: the target never moves; a plunger stuck to it is held still during the pull.
    virtual bool IsStatic() = 0;
    /// True: a flying plunger that meets it sticks now; false: the plunger waits in front of it.
    virtual bool IsSuckable() = 0;
    /// True: the rope drags this target toward the enemy of its magazine's other plunger
    /// (a barrel); while a plunger is stuck to it, the magazine's plungers on enemy parts
    /// hold still and leave their parts on.
    virtual bool IsDraggedToEnemies() { return false; }
    /// True: a pull tears this target off its enemy (a body part), unless its magazine
    /// has a plunger on a target that IsDraggedToEnemies; its plunger then holds still.
    virtual bool IsTornOffByPulls() { return false; }
    /// Once, after the plunger is placed and jointed and before its magazine is told.
    virtual void OnPlangerSucked(Plunger& plunger) = 0;
    /// Once, when the pull of the plunger stuck to it starts (layer and body already set,
    /// spring not made yet).
    virtual void OnStartPullByPlunger(Plunger& plunger) = 0;
    /// How a plunger's pull tells its target that it starts: with the magazine's one
    /// answer for this pull, whether it has a plunger stuck to a target that
    /// IsDraggedToEnemies. By default OnStartPullByPlunger; a target the answer matters to
    /// uses it instead of asking the magazine again.
    virtual void OnPullStarting(Plunger& plunger, bool magazineOnDraggedTarget) {
        (void)magazineOnDraggedTarget;
        OnStartPullByPlunger(plunger);
    }
    /// Once, plungerRopePullTime after a pull that called OnStartPullByPlunger.
    virtual void OnFinishPullByPlunger(Plunger& plunger) = 0;
};

}  // namespace Vandrel
