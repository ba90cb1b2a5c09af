#pragma once
// The root component of a level template: names the track the player rides. A level
// object is built from its template at every reset and owns everything placed in it
// (track, stage triggers, spawners, decoration); it dies with the next reset.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/spline/TrackSpline.h"

namespace Engine {
class Prefab;
}  // namespace Engine

namespace Vandrel {

class Level : public Engine::Component {
public:
    std::string TypeName() const override { return "Level"; }

    /// The level's track spline; its first trigger group holds the stage triggers.
    Engine::Ref<Engine::TrackSpline> splineComputer;

    /// Checks that a level template can be played: a Level on its root, a track, and
    /// stage triggers that a rider crosses one after another (strictly increasing percent
    /// inside (0, 1), answering forward crossings). Throws Engine::ContentError naming
    /// the template's file and the field at fault.
    static void ValidateTemplate(const Engine::Prefab& levelTemplate);
};

}  // namespace Vandrel
