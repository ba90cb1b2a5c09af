#pragma once
// Draws a level's track as a road: a flat ribbon along the track spline, optionally with
// embankment sides down to the ground, built once into the MeshRenderer on the same
// object. Placed in level templates beside the track; owned by the level object.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/spline/TrackSpline.h"

namespace Engine {
class Mesh;
}  // namespace Engine

namespace Vandrel {

class TrackRoad : public Engine::Component {
public:
    std::string TypeName() const override { return "TrackRoad"; }

    /// The track to follow.
    Engine::Ref<Engine::TrackSpline> track;
    /// Width of the road in world units.
    float width = 3.0f;
    /// Distance between two cross-sections along the track.
    float spacing = 0.5f;
    /// Height of the road surface above the track line.
    float lift = 0.0f;
    /// Build sides from the road's edges down to groundHeight (world y).
    bool sides = false;
    float groundHeight = 0.0f;

    /// Builds the road mesh and gives it to the MeshRenderer on this object.
    void Awake() override;

    /// The road geometry for `spline`, in this object's space; exposed for tools and tests.
    std::shared_ptr<Engine::Mesh> BuildMesh(const Engine::TrackSpline& spline) const;
};

}  // namespace Vandrel
