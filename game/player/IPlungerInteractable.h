#pragma once
// The base of everything a plunger may stick to: walls, barrels and enemy body parts.
// A target carries this component on the object a line test reports as hit (its body's
// object, or the collider's own object when it has no body). Owned by its GameObject;
// plungers hold it through a Ref, since a target may be destroyed while stuck.
#include "framework/core/Base.h"

namespace Vandrel {

class Plunger;

class IPlungerInteractable : public Korvask::Core::Base {
public:
    /// True: the target never moves; a plunger stuck to it is held still during the pull.
    virtual bool IsStatic() = 0;
    /// True: a flying plunger that meets it sticks now; false: the plunger waits in front of it.
    virtual bool IsSuckable() = 0;
    /// Once, after the plunger is placed and jointed and before its magazine is told.
    virtual void OnPlangerSucked(Plunger& plunger) = 0;
    /// Once, when the pull of the plunger stuck to it starts (layer and body already set,
    /// spring not made yet).
    virtual void OnStartPullByPlunger(Plunger& plunger) = 0;
    /// Once, plungerRopePullTime after a pull that called OnStartPullByPlunger.
    virtual void OnFinishPullByPlunger(Plunger& plunger) = 0;
};

}  // namespace Vandrel
